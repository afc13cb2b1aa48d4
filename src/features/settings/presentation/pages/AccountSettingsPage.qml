import QtQuick
import Tolvex.Core.Localization
import Tolvex.Core.Theme
import Tolvex.Core.Widgets
import Tolvex.Features.Profile
import Tolvex.Features.Settings

/// The account page of the settings dialog: who is signed in and the user settings on the
/// service, shown only.
Flickable {
    id: root

    contentHeight: content.height + 32 + 40
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    SignedInCustomerModel {
        id: session
    }
    UserSettingsModel {
        id: userSettings
    }

    Column {
        id: content

        x: 40
        y: 32
        width: root.width - 80
        spacing: 16

        SettingsHeading {
            width: parent.width
            title: S.settingsAccount
            subtitle: S.settingsAllAboutYourAccount
        }
        Loader {
            width: parent.width
            sourceComponent: session.phase === SignedInCustomerModel.Loading ? customerLoading
                           : session.phase === SignedInCustomerModel.Failed ? customerFailed
                           : customerRow
        }
        SettingsHeading {
            width: parent.width
            title: S.settingsPreferences
        }
        FadeBox {
            x: 8
            width: parent.width - 16
            height: implicitHeight
            alignment: Qt.AlignTop | Qt.AlignHCenter
            sourceComponent: {
                switch (userSettings.phase) {
                case UserSettingsModel.Settings:
                    return timezoneCard;
                case UserSettingsModel.NoSettings:
                    return noSettings;
                case UserSettingsModel.Failed:
                    return settingsFailed;
                default:
                    return settingsLoading;
                }
            }
        }
    }

    Component {
        id: customerRow

        Row {
            spacing: 16

            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 64
                height: 64
                radius: 32
                color: AppTheme.primaryContainer

                PlainText {
                    anchors.centerIn: parent
                    text: session.initial
                    font: AppTheme.headlineSmall
                    color: AppTheme.onPrimaryContainer
                }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: content.width - 64 - parent.spacing
                spacing: 2

                PlainText {
                    width: parent.width
                    elide: Text.ElideRight
                    text: session.customerName
                    font: AppTheme.titleLarge
                }
                PlainText {
                    width: parent.width
                    elide: Text.ElideRight
                    text: session.hasContactMail ? session.contactMail : S.settingsNoContactMail
                    color: AppTheme.onSurfaceVariant
                }
            }
        }
    }
    Component {
        id: customerFailed

        PlainText {
            text: S.settingsFailedToLoadProfile
        }
    }
    Component {
        id: customerLoading

        LoadingView {}
    }
    Component {
        id: timezoneCard

        ProfileItem {
            label: S.settingsTimezone
            value: userSettings.hasTimezone ? userSettings.timezone : S.settingsNotSet
        }
    }
    Component {
        id: noSettings

        PlainText {
            text: S.settingsNoSettingsAvailable
        }
    }
    Component {
        id: settingsFailed

        PlainText {
            wrapMode: Text.Wrap
            text: S.of.settingsErrorLoadingSettings(userSettings.errorText)
            color: AppTheme.error
        }
    }
    Component {
        id: settingsLoading

        LoadingView {}
    }
}
