#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

/// Collects the lines of one message type (debug unless told) written while it lives; other
/// message types pass on as before.
class DebugLines
{
public:
    explicit DebugLines(QtMsgType type = QtDebugMsg)
    {
        s_type = type;
        s_lines = &m_lines;
        m_previous = qInstallMessageHandler(&DebugLines::handle);
        s_previous = m_previous;
    }
    ~DebugLines()
    {
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    DebugLines(const DebugLines &) = delete;
    DebugLines &operator=(const DebugLines &) = delete;

    /// The lines so far; forgets them.
    QStringList take() { return std::exchange(m_lines, {}); }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (type == s_type && s_lines) {
            s_lines->append(message);
            return;
        }
        if (s_previous)
            s_previous(type, context, message);
    }

    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
    static inline QStringList *s_lines = nullptr;
    static inline QtMsgType s_type = QtDebugMsg;
    static inline QtMessageHandler s_previous = nullptr;
};
