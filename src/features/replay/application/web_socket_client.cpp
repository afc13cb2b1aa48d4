/*
 * Wraps one QWebSocket, passing its messages to listeners and letting a coroutine wait for the
 * first of them. Socket signals lead to receive() or end(), which update the stored state before
 * they emit settled() or ended(). An awaiting FirstMessage resumes on settled() and reads its
 * result from that state.
 */
#include "features/replay/application/web_socket_client.h"

#include "core/exceptions/text_exception.h"
#include "core/state/container.h"
#include "core/state/errors.h"

#include <QWebSocket>

#include <algorithm>

namespace tolvex::replay {

WebSocketClient::WebSocketClient(std::unique_ptr<QWebSocket> socket, const QUrl &address, QObject *parent)
    : QObject(parent)
    , m_socket(std::move(socket))
{
    connect(m_socket.get(), &QWebSocket::textMessageReceived, this,
            [this](const QString &text) { receive({.binary = false, .text = text, .data = {}}); });
    connect(m_socket.get(), &QWebSocket::binaryMessageReceived, this,
            [this](const QByteArray &data) { receive({.binary = true, .text = {}, .data = data}); });
    // An error comes before its disconnection: the error is what the wait reports.
    connect(m_socket.get(), qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            [this](QAbstractSocket::SocketError) { end(m_socket->errorString()); });
    connect(m_socket.get(), &QWebSocket::disconnected, this, [this] { end(std::nullopt); });
    m_socket->open(address);
}

WebSocketClient::~WebSocketClient()
{
    // A socket destroyed while open reports its end; nobody listens any more.
    m_socket->disconnect(this);
}

int WebSocketClient::listen(Listener listener)
{
    const int subscription = m_nextSubscription++;
    // The backlog is moved out and delivered before the listener is registered, so it hears old
    // messages ahead of new ones.
    if (m_listeners.empty()) {
        for (const WebSocketMessage &message : std::exchange(m_unheard, {}))
            listener(message);
    }
    m_listeners.emplace_back(subscription, std::move(listener));
    return subscription;
}

void WebSocketClient::cancel(int subscription)
{
    std::erase_if(m_listeners, [subscription](const auto &entry) { return entry.first == subscription; });
}

WebSocketClient::FirstMessage WebSocketClient::firstMessage()
{
    return FirstMessage(*this);
}

void WebSocketClient::close()
{
    m_socket->close();
}

void WebSocketClient::receive(WebSocketMessage message)
{
    // Decided before the listeners run, since m_first is filled here and settled() is emitted only
    // after they have returned.
    const bool first = !m_first && !m_ended;
    if (first)
        m_first = message;
    // This also holds after the last listener has cancelled: messages collect again for the next
    // one.
    if (m_listeners.empty()) {
        m_unheard.push_back(std::move(message));
    } else {
        // A listener may cancel itself or others while it runs.
        const auto listeners = m_listeners;
        for (const auto &[subscription, listener] : listeners)
            listener(message);
    }
    if (first)
        emit settled();
}

void WebSocketClient::end(std::optional<QString> error)
{
    // The first end wins, so a disconnection that follows an error neither clears its text nor
    // emits ended() twice.
    if (m_ended)
        return;
    m_ended = true;
    m_error = std::move(error);
    // Skipped when a message has already settled the wait, so settled() is emitted at most once.
    if (!m_first)
        emit settled();
    emit ended();
}

void WebSocketClient::FirstMessage::await_suspend(std::coroutine_handle<> awaiting)
{
    m_connection = QObject::connect(&m_client, &WebSocketClient::settled, [this, awaiting] {
        // Disconnected before resuming, because the resumed coroutine may destroy this awaiter
        // along with its m_connection.
        QObject::disconnect(m_connection);
        awaiting.resume();
    });
}

WebSocketMessage WebSocketClient::FirstMessage::await_resume() const
{
    // A received message takes precedence over a later error, and it is copied so that further
    // waits get it too.
    if (m_client.m_first)
        return *m_client.m_first;
    if (m_client.m_error)
        throw PlainException(*m_client.m_error);
    throw state::ProgrammingError("no element: the WebSocket closed before its first message");
}

const state::Provider<std::shared_ptr<const WebSocketFactory>> webSocketFactoryProvider(
    [](state::Ref &) {
        return std::make_shared<const WebSocketFactory>([] { return std::make_unique<QWebSocket>(); });
    },
    {.keepForRun = true});

} // namespace tolvex::replay
