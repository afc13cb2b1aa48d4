import QtQuick
import Tolvex.Core.Localization
import Tolvex.Core.Theme
import Tolvex.Core.Widgets
import Tolvex.Features.Settings

/// What the language page and dialog show: the heading, then the system choice and one card per
/// supported locale (or the loading view, or the error), and why a choice was not stored.
Column {
    id: root

    spacing: 16

    LocaleSettingsModel {
        id: localeSettings
    }

    SettingsHeading {
        width: parent.width
        title: S.settingsLanguage
        subtitle: S.of.settingsLanguageDescription(S.appName)
    }
    Text {
        x: 8
        width: parent.width - 16
        visible: localeSettings.saveErrorText.length > 0
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        text: localeSettings.saveErrorText
        color: AppTheme.error
        font: AppTheme.bodyMedium
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    FadeBox {
        x: 8
        width: parent.width - 16
        alignment: Qt.AlignTop | Qt.AlignHCenter
        sourceComponent: localeSettings.loading ? loadingView : localeSettings.errorText.length > 0 ? errorView : cards
    }

    Component {
        id: loadingView

        LoadingView {}
    }
    Component {
        id: errorView

        Text {
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: localeSettings.errorText
            color: AppTheme.error
            font: AppTheme.bodyMedium
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
    Component {
        id: cards

        Column {
            spacing: 8

            LocaleCard {
                width: parent.width
                title: S.settingsLanguageAuto
                subtitle: S.settingsLanguageAutoDescription
                selected: localeSettings.autoSelected
                onTapped: localeSettings.chooseSystem()
            }
            Repeater {
                model: localeSettings.locales

                delegate: LocaleCard {
                    id: card

                    required property int index
                    required property var model

                    width: parent.width
                    title: card.model.title
                    subtitle: card.model.subtitle
                    flagCountry: card.model.flagCountry
                    selected: card.model.selected
                    onTapped: localeSettings.chooseLocale(card.index)
                }
            }
        }
    }
}
