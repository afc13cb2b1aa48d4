#include "shared_gl_context.h"

#include <QMetaObject>
#include <QOpenGLContext>

// Exported by Qt GUI without a public declaration; Qt WebEngine sets its share context the
// same way, and takes this one instead of making its own once it is set.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);

SharedGlContext::SharedGlContext(QObject *parent)
    : QObject(parent)
{
    QThread *uiThread = thread();
    m_maker.reset(QThread::create([this, uiThread] {
        auto *shared = new QOpenGLContext;
        if (shared->create()) {
            // Both go with the UI thread: the share group is deleted later, on its own thread.
            shared->shareGroup()->moveToThread(uiThread);
            shared->moveToThread(uiThread);
        } else {
            // Without OpenGL (the offscreen platform) nothing shares, as with Qt's own.
            delete shared;
            shared = nullptr;
        }
        m_made = shared;
        QMetaObject::invokeMethod(this, [this] { waitUntilMade(); }, Qt::QueuedConnection);
    }));
    m_maker->setObjectName(QStringLiteral("shared GL context"));
    m_maker->start();
}

SharedGlContext::~SharedGlContext()
{
    m_maker->wait();
    if (m_shared) {
        qt_gl_set_global_share_context(nullptr);
        delete m_shared;
    }
}

void SharedGlContext::waitUntilMade()
{
    if (m_ready)
        return;
    m_maker->wait();
    m_shared = m_made;
    m_ready = true;
    if (m_shared)
        qt_gl_set_global_share_context(m_shared);
}
