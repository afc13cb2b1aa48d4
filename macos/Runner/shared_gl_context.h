#pragma once

#include <QObject>
#include <QThread>

#include <memory>

class QOpenGLContext;

/// The process-wide OpenGL context that the map's WebEngine view shares with the Qt Quick window.
///
/// Qt would create it inside the QApplication constructor, on the UI thread, loading the OpenGL
/// driver there before anything else may run. Made here instead, on a thread of its own, the
/// driver loads while the UI thread makes the window; the window must not be shown before it is
/// ready, since the window's own context is created sharing it.
class SharedGlContext final : public QObject
{
public:
    /// Starts making the context; call once the QApplication exists.
    explicit SharedGlContext(QObject *parent = nullptr);
    ~SharedGlContext() override;

    /// Blocks until the context is made and sets it, once. Qt WebEngine, once loaded, looks for
    /// the shared context at once: the library that brings it loads after this.
    void waitUntilMade();

private:
    std::unique_ptr<QThread> m_maker;
    /// Written by the maker thread before it ends; read once it has.
    QOpenGLContext *m_made = nullptr;
    QOpenGLContext *m_shared = nullptr;
    bool m_ready = false;
};
