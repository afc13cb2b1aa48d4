/*
 * Reduces the watched map style to one of three states, loading, failed or ready, announced by a
 * single signal. The error itself is kept rather than its text, which is worded at each read.
 */
#include "features/dashboard/presentation/manager/map_style_model.h"

#include "core/constant/localization/language_follow.h"
#include "core/state/container.h"
#include "core/state/errors.h"
#include "features/dashboard/application/map_style_provider.h"

namespace tolvex::dashboard {

MapStyleModel::MapStyleModel(QObject *parent) : state::ViewModel(parent)
{
    l10n::followLanguage(this, [this] {
        if (m_error)
            emit changed();
    });
}

QString MapStyleModel::errorText() const
{
    return state::errorText(m_error);
}

void MapStyleModel::setUp()
{
    watch(mapStyleProvider, [this](const state::AsyncValue<map::MapStyle> &style) {
        // An explicit refresh keeps the failure shown until its answer, as every view does.
        const bool ready = style.hasValue();
        // A load that still carries an old error but is no refresh counts as loading, not as
        // failed.
        const bool failed = !ready && style.error() && (style.isError() || style.isRefreshing());
        const bool loading = !ready && !failed;
        const std::exception_ptr error = failed ? style.error() : nullptr;
        // Exception pointers compare by identity, so a new failure emits even if its text is the
        // same.
        if (ready == m_ready && loading == m_loading && error == m_error)
            return;
        m_ready = ready;
        m_loading = loading;
        m_error = error;
        emit changed();
    });
}

void MapStyleModel::refresh()
{
    requireContainer().invalidate(mapStyleProvider);
}

} // namespace tolvex::dashboard
