#include "features/downloader/domain/download_file_name.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <string_view>

namespace tolvex::downloader {

namespace {

/// The file system's limit of 255 bytes, less the most that a name made from the download's
/// adds: ".part" while it downloads, and the burn-in's output "_mosaic_", milliseconds since the
/// epoch (13 digits), "_", a number below 2^32 (10 digits) and ".mp4" for a name without
/// extension.
constexpr qsizetype kMaxNameBytes
    = 255 - qsizetype(std::string_view("_mosaic_1234567890123_4294967295.mp4").size());

QString partOrNull(const std::optional<QString> &part)
{
    return part ? *part : QStringLiteral("null");
}

/// Cuts text to at most maxBytes UTF-8 bytes without splitting a character.
QString cutToBytes(const QString &text, qsizetype maxBytes)
{
    QString cut = text;
    while (cut.toUtf8().size() > maxBytes)
        cut.chop(cut.size() >= 2 && cut.at(cut.size() - 1).isLowSurrogate() ? 2 : 1);
    return cut;
}

QString withinNameLimit(const QString &name)
{
    if (name.toUtf8().size() <= kMaxNameBytes)
        return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    QString extension = dot > 0 ? name.mid(dot) : QString();
    if (extension.toUtf8().size() > kMaxNameBytes / 2)
        extension.clear();
    const QString stem = extension.isEmpty() ? name : name.left(dot);
    return cutToBytes(stem, kMaxNameBytes - extension.toUtf8().size()) + extension;
}

} // namespace

QString cleanFileNamePart(const QString &part)
{
    QString clean = part;
    for (QChar &c : clean) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('.') && c != QLatin1Char('_') && c != QLatin1Char('-'))
            c = QLatin1Char('_');
    }
    return clean;
}

QString lastPathSegment(const QString &address)
{
    QString path = QUrl(address).path(QUrl::FullyEncoded);
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    // Decoded only after the split, so that an escaped "/" stays inside the segment.
    return QUrl::fromPercentEncoding(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1).toUtf8());
}

QString downloadFileName(const hub::ApiVideoHistoryFileVo &fileVo, const std::optional<QString> &channelLabel)
{
    const QStringList parts {partOrNull(fileVo.deviceId), partOrNull(channelLabel), partOrNull(fileVo.id),
        lastPathSegment(fileVo.fileUrl.value_or(QString()))};
    QStringList cleaned;
    for (const QString &part : parts)
        cleaned.append(cleanFileNamePart(part));
    QString name = cleaned.join(QLatin1Char('_'));
    for (QChar &c : name) {
        if (c != QLatin1Char('.'))
            break;
        c = QLatin1Char('_');
    }
    return withinNameLimit(name);
}

bool staysInside(const QString &folder, const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return false;
    const QString root = QDir::cleanPath(QDir(folder).absolutePath());
    const QString target = QDir::cleanPath(QDir(root).absoluteFilePath(name));
    return QFileInfo(target).absolutePath() == root;
}

QString freeFileName(const QString &name, const std::function<bool(const QString &)> &taken)
{
    if (!taken(name))
        return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    const QString stem = dot > 0 ? name.left(dot) : name;
    for (int counter = 1;; ++counter) {
        const QString suffix = QStringLiteral("_%1").arg(counter) + extension;
        const QString candidate = cutToBytes(stem, kMaxNameBytes - suffix.toUtf8().size()) + suffix;
        if (!taken(candidate))
            return candidate;
    }
}

} // namespace tolvex::downloader
