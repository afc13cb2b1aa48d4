#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace tolvex::state {

/// Whether the page an object lies in is shown. The router hides the pages that an opaque page
/// covers and the shell's branch stack the sections that are not current, each by setting
/// `PageVisibility.hidden` on the item that holds the page; every object inside reads
/// `PageVisibility.shown`, which is false while any item around it is hidden. Hidden pages keep
/// their items: what they show stays as the operator left it, and view models pause their
/// watches until the page shows again.
///
///     Loader { PageVisibility.hidden: !current }      // a host
///     onShownChanged: ...PageVisibility.shown...      // anything inside
class PageVisibility : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_ATTACHED(tolvex::state::PageVisibility)
    QML_UNCREATABLE("PageVisibility is an attached property")
    /// Set by a page's host: the page inside this item is not shown.
    Q_PROPERTY(bool hidden READ hidden WRITE setHidden NOTIFY hiddenChanged)
    /// Neither this item nor any around it is hidden.
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)

public:
    explicit PageVisibility(QObject *owner);

    static PageVisibility *qmlAttachedProperties(QObject *owner);
    /// The visibility of object's page, made on first use; null where no QML engine knows the
    /// type (an object made outside QML).
    static PageVisibility *of(QObject *object);

    bool hidden() const { return m_hidden; }
    void setHidden(bool hidden);
    bool shown() const { return m_shown; }

signals:
    void hiddenChanged();
    void shownChanged();

private:
    /// Follows the visibility of the item (or object) that now holds the owner.
    void followHolder();
    void update();

    QObject *m_owner;
    QPointer<PageVisibility> m_holder;
    QMetaObject::Connection m_holderConnection;
    bool m_hidden = false;
    bool m_shown = true;
};

} // namespace tolvex::state
