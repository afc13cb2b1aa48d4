/*
 * Loads the font files from the application's resources, puts a Chinese fallback behind the
 * application font and warms up fonts by laying out sample texts.
 */
#include "core/theme/bundled_fonts.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QTextLayout>

namespace tolvex {
namespace {

Q_LOGGING_CATEGORY(lcTheme, "tolvex.theme")

// Resource folder of the files under assets/fonts/.
constexpr auto kFontFolder = ":/assets/fonts";

} // namespace

int registerBundledFonts()
{
    const int failures = addBundledFonts();
    useCjkFallback();
    return failures;
}

int addBundledFonts()
{
    // A file that fails is logged and counted, and the loop goes on, so the remaining fonts still
    // load.
    int failures = 0;
    const QDir folder(QString::fromLatin1(kFontFolder));
    for (const QString &file : folder.entryList({QStringLiteral("*.ttf")}, QDir::Files)) {
        // addApplicationFont() returns an id from 0 upwards, or -1 on failure.
        if (QFontDatabase::addApplicationFont(folder.filePath(file)) < 0) {
            qCWarning(lcTheme) << "font not loaded:" << file;
            ++failures;
        }
    }
    return failures;
}

void useCjkFallback()
{
    QFont font = QGuiApplication::font();
    // Order matters: Qt tries the families from the front, so the fallback serves only glyphs that
    // the first one lacks.
    font.setFamilies({font.family(), FontFamilies::kCjkFallback});
    QGuiApplication::setFont(font);
}

void prepareFonts(const QList<FontSample> &samples)
{
    for (const FontSample &sample : samples) {
        QTextLayout layout(sample.text, sample.font);
        layout.beginLayout();
        // Creating a line makes Qt shape the text; the layout itself is then thrown away.
        layout.createLine();
        layout.endLayout();
    }
}

} // namespace tolvex
