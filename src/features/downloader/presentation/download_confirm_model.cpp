/*
 * Turns the upload record a route carries into two display strings. setRecord is the whole path:
 * it keeps the variant as given, sends a plain form of it through JSON text into the typed record,
 * then reads times and size from that. A record or time that fails to parse ends in "-" texts, not
 * in an exception reaching QML.
 */
#include "features/downloader/presentation/download_confirm_model.h"

#include "core/constant/localization/generated/l10n.h"
#include "core/utils/format.h"
#include "core/constant/localization/intl.h"
#include "tolvex/hub/video_records.h"

#include <QJSValue>
#include <QJsonDocument>

namespace tolvex::downloader {

void DownloadConfirmModel::setRecord(const QVariant &record)
{
    m_record = record;
    // From QML the map arrives as a script value.
    const QVariant plain = record.canConvert<QJSValue>() ? record.value<QJSValue>().toVariant() : record;
    const QByteArray json = QJsonDocument::fromVariant(plain).toJson(QJsonDocument::Compact);
    std::optional<hub::ApiVideoHistoryFileVo> file;
    try {
        file = hub::ApiVideoHistoryFileVo::fromJson(hub::Json::parse(json.toStdString()));
    } catch (...) {
        // An unreadable record counts as none: both times stay invalid and the size is formatted
        // from 0.
        file.reset();
    }
    const S *s = S::current();
    const QString split = s ? s->commonSplitSymbol() : QStringLiteral(" · ");
    QDateTime start;
    QDateTime end;
    try {
        if (file) {
            start = Format::parseApiStandard(file->fileStartTime);
            end = Format::parseApiStandard(file->fileEndTime);
        }
    } catch (...) {
        start = end = QDateTime();
    }
    const QString size = Format::fileSizeFromMegaBytes(file ? file->fileSize.value_or(0) : 0);
    if (start.isValid() && end.isValid()) {
        m_title = Format::dateOnly(start) + split + Format::timeOnly(start) + QStringLiteral(" - ") + Format::timeOnly(end);
        // msecsTo counts from start to end, so 10:00:00 to 10:15:00 gives 900000 ms.
        m_subtitle = Format::duration(intl::defaultLocale(), std::chrono::milliseconds(start.msecsTo(end))) + split + size;
    } else {
        m_title = QStringLiteral("-");
        m_subtitle = QStringLiteral("-") + split + size;
    }
    // Sent on each set, even when the texts come out equal, since record notifies through it too.
    emit textsChanged();
}

} // namespace tolvex::downloader
