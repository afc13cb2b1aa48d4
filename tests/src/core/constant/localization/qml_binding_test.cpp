/*
 * Creates one QML object whose properties are bound to S, then loads further languages and reads
 * the same object again. The new texts can only come from bindings that were evaluated anew, as
 * the component is created once.
 */
#include "core/constant/localization/generated/l10n.h"

#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>

#include <memory>

namespace {

TEST(QmlBindingTest, bindings_localeLoaded_followWithoutReload)
{
    S::load(LocaleId{"en", std::nullopt, "US"});
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    // The three properties cover a text read straight from S, a call through S.of that takes
    // another text as its argument, and a label chosen by a value.
    component.setData(R"(
        import QtQml
        import Tolvex.Core.Localization
        QtObject {
            property string title: S.updateRequiredTitle
            property string welcome: S.of.splashWelcomeTo(S.appName)
            property string status: S.of.uploadTaskStatusLabel("unknown")
        }
    )",
                      QUrl());
    std::unique_ptr<QObject> object(component.create());
    // create() returns null when the QML does not compile, so the test stops here before it uses
    // the object.
    ASSERT_TRUE(object) << qPrintable(component.errorString());
    EXPECT_EQ(object->property("title").toString(), QStringLiteral("Update Required"));
    EXPECT_EQ(object->property("welcome").toString(), QStringLiteral("Welcome to TolvexIoT"));

    S::load(LocaleId{"tr", std::nullopt, std::nullopt});
    EXPECT_EQ(object->property("title").toString(), QStringLiteral("Zorunlu Güncelleme"));
    EXPECT_EQ(object->property("welcome").toString(), QStringLiteral("TolvexIoT'a Hoş Geldiniz"));
    EXPECT_EQ(object->property("status").toString(), QStringLiteral("Bilinmiyor"));

    S::load(LocaleId{"zh", std::nullopt, "CN"});
    EXPECT_EQ(object->property("title").toString(), QStringLiteral("发现新版本"));
    EXPECT_EQ(object->property("status").toString(), QStringLiteral("未知"));
}

} // namespace
