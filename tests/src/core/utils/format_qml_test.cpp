/*
 * Checks that Format works from QML and that its texts follow a change of language. One object
 * binds its properties to Format calls, is read in English, and is read again after Turkish is
 * loaded without being created anew. Calls through Format.of carry the localized words; the size
 * and the service date are called on Format directly.
 */
#include "locale_cases.h"

#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>

#include <memory>

namespace {

TEST(FormatQmlTest, bindings_uiLanguageChanges_followThroughOf)
{
    loadLocale(kEnglish);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    // JavaScript months start at 0, so month 2 is March. 90061000 ms is one day, hour, minute and
    // second. The parseError binding shows that the C++ exception arrives as a script error with
    // its message.
    component.setData(R"(
        import QtQml
        import Tolvex.Core.Utils
        QtObject {
            property string direction: Format.of.toDirection(90)
            property string duration: Format.of.durationLowerThanDay(90061000)
            property string date: Format.of.dateOnly(new Date(2024, 2, 5, 14, 3, 9))
            property string unknown: Format.of.timeOnly(null)
            property string size: Format.fileSizeFromMegaBytes(1.5)
            property string api: Format.apiStandard(Format.parseApiStandard("2024-03-05 09:04:05"))
            property string parseError: {
                try {
                    Format.parseApiStandard("2024-03-05 09:04:05x");
                    return "";
                } catch (error) {
                    return error.message;
                }
            }
        }
    )",
                      QUrl());
    std::unique_ptr<QObject> object(component.create());
    ASSERT_TRUE(object) << qPrintable(component.errorString());
    EXPECT_EQ(object->property("direction").toString(), QStringLiteral("East"));
    EXPECT_EQ(object->property("duration").toString(), QStringLiteral("1 day 1 hour 1 minute 1 second"));
    EXPECT_EQ(object->property("date").toString(), QStringLiteral("Tue, Mar 5, 2024"));
    EXPECT_EQ(object->property("unknown").toString(), QStringLiteral("Unknown"));
    EXPECT_EQ(object->property("size").toString(), QStringLiteral("1.50 MB"));
    EXPECT_EQ(object->property("api").toString(), QStringLiteral("2024-03-05 09:04:05"));
    EXPECT_EQ(object->property("parseError").toString(),
              QStringLiteral("Characters remaining after date parsing in 2024-03-05 09:04:05x"));

    // The properties are read right after this call with no event loop in between, so the bindings
    // have to update at once.
    loadLocale(kTurkish);
    EXPECT_EQ(object->property("direction").toString(), QStringLiteral("Doğu"));
    EXPECT_EQ(object->property("duration").toString(), QStringLiteral("1 gün 1 saat 1 dakika 1 saniye"));
    EXPECT_EQ(object->property("date").toString(), QStringLiteral("5 Mar 2024 Sal"));
    EXPECT_EQ(object->property("unknown").toString(), QStringLiteral("Bilinmiyor"));
}

} // namespace
