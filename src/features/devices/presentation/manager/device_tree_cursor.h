#pragma once

#include "core/state/view_model.h"
#include "device_tree_model.h"

#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tolvex::devices {

/// The current row of the device tree, which is one Tab stop: a device row or one of the channel
/// rows of an open device. Up and Down walk the rows as they are shown, Home and End go to the
/// first and the last device, Right opens a device's channels and then goes into them, Left goes
/// back to the device and then closes it, and Enter acts as a click on the row (a device opens
/// and is selected, a channel is selected).
class DeviceTreeCursor : public tolvex::state::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    /// The tree's rows.
    Q_PROPERTY(tolvex::devices::DeviceListModel *list READ list WRITE setList NOTIFY listChanged)
    /// The current device's row, -1 while the tree holds none.
    Q_PROPERTY(int device READ device NOTIFY currentChanged)
    /// The current channel's row under the current device, -1 on the device row itself.
    Q_PROPERTY(int channel READ channel NOTIFY currentChanged)

public:
    explicit DeviceTreeCursor(QObject *parent = nullptr);

    DeviceListModel *list() const { return m_list; }
    void setList(DeviceListModel *list);
    int device() const { return m_device; }
    int channel() const { return m_channel; }

    /// Acts on a key of Qt::Key with Qt::KeyboardModifiers; true when it was one of the tree's.
    Q_INVOKABLE bool press(int key, int modifiers);
    /// Makes a row current, as the pointer's click on it does (channel -1: the device row).
    Q_INVOKABLE void setCurrent(int device, int channel);

signals:
    void listChanged();
    void currentChanged();

protected:
    void setUp() override;

private:
    QString imeiAt(int device) const;
    bool expandable(int device) const;
    bool expanded(int device) const;
    /// The channels an open device shows now (none while they load or failed).
    int channelCount(int device) const;
    void next();
    void previous();
    void open();
    void close();
    void activate();
    /// Keeps the current row on a row that is there.
    void clamp();

    QPointer<DeviceListModel> m_list;
    QStringList m_open;
    int m_device = -1;
    int m_channel = -1;
};

} // namespace tolvex::devices
