#pragma once

#include "core/state/view_model.h"

#include <QtQml/qqmlregistration.h>

#include <memory>

class TrayController;

namespace tolvex::shell {

/// The navigation shell's state, made with each shell (after every sign-in and at start with a
/// restored session) and gone with it. On creation it maximizes the window and sets up the tray
/// icon with the texts of the language current then; while it lives the tray's clicks reach the
/// window. The side panel starts shown every time.
class NavigationShellModel : public tolvex::state::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool sidePanelVisible READ sidePanelVisible NOTIFY sidePanelVisibleChanged)

public:
    explicit NavigationShellModel(QObject *parent = nullptr);
    ~NavigationShellModel() override;

    bool sidePanelVisible() const { return m_sidePanelVisible; }

    Q_INVOKABLE void toggleSidePanel();

signals:
    void sidePanelVisibleChanged();

protected:
    void setUp() override;

private:
    std::unique_ptr<TrayController> m_tray;
    bool m_sidePanelVisible = true;
};

} // namespace tolvex::shell
