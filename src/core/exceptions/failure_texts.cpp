/*
 * Rethrows a captured exception so that handlers, tried in order, pick a title and message by its
 * type.
 */
#include "core/exceptions/failure_texts.h"

#include "core/constant/localization/generated/l10n.h"
#include "core/exceptions/app_exception.h"

namespace tolvex {

FailureTexts failureTexts(std::exception_ptr error)
{
    // std::rethrow_exception must not be given a null pointer.
    if (!error)
        return {};
    const QString tryAgainLater = CatalogueText(MessageKey::commonPleaseTryAgainLater).toString();
    try {
        std::rethrow_exception(error);
    } catch (const PermissionDeniedException &refusal) {
        const std::optional<QString> code = refusal.code();
        return {refusal.message().value_or(QString()), code ? *code + QLatin1Char('\n') + tryAgainLater : tryAgainLater};
    } catch (const TextException &failure) {
        // Must stay ahead of the std::exception handler, which would also take a TextException and
        // show its US English what().
        return {failure.toString(), tryAgainLater};
    } catch (const std::exception &failure) {
        return {QString::fromUtf8(failure.what()), tryAgainLater};
    } catch (...) {
        return {CatalogueText(MessageKey::commonUnknownError).toString(), tryAgainLater};
    }
}

} // namespace tolvex
