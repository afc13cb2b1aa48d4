#pragma once

#include "core/state/provider.h"
#include "core/state/task.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWebSocket;

namespace tolvex::replay {

/// One message that a WebSocket received: text, or binary data.
struct WebSocketMessage
{
    bool binary = false;
    QString text; ///< of a text message
    QByteArray data; ///< of a binary message

    bool operator==(const WebSocketMessage &) const = default;
};

/// A WebSocket connection that opens when made: its incoming messages go to every listener, and
/// the first one is kept so that a wait for it that starts late still sees it. Messages that
/// arrive before the first listener are kept for that listener. Signals of the socket are
/// connected before it opens, so nothing it reports is lost.
class WebSocketClient : public QObject
{
    Q_OBJECT

public:
    using Listener = std::function<void(const WebSocketMessage &)>;

    /// Takes socket and connects it to address.
    WebSocketClient(std::unique_ptr<QWebSocket> socket, const QUrl &address, QObject *parent = nullptr);
    ~WebSocketClient() override;

    /// Adds a listener; it gets the messages kept so far when it is the first. The number
    /// cancels it (cancel).
    int listen(Listener listener);
    void cancel(int subscription);

    class FirstMessage;
    /// co_await client.firstMessage(): the first message, at once when it has come. Fails with a
    /// PlainException when the connection failed first, and with a ProgrammingError (no element)
    /// when it closed first.
    FirstMessage firstMessage();

    /// Closes the sending side; the connection ends when the peer answers the close.
    void close();

signals:
    /// The first message came, or the connection ended without one.
    void settled();
    /// The connection has ended (closed or failed); nothing more comes.
    void ended();

private:
    void receive(WebSocketMessage message);
    void end(std::optional<QString> error);

    std::unique_ptr<QWebSocket> m_socket;
    std::vector<std::pair<int, Listener>> m_listeners;
    std::vector<WebSocketMessage> m_unheard;
    int m_nextSubscription = 1;
    std::optional<WebSocketMessage> m_first;
    bool m_ended = false;
    std::optional<QString> m_error;
};

/// The awaiter of WebSocketClient::firstMessage; a wait discarded with its frame stops listening.
class WebSocketClient::FirstMessage
{
public:
    explicit FirstMessage(WebSocketClient &client)
        : m_client(client)
    {
    }
    FirstMessage(const FirstMessage &) = delete;
    FirstMessage &operator=(const FirstMessage &) = delete;
    ~FirstMessage() { QObject::disconnect(m_connection); }

    bool await_ready() const { return m_client.m_first || m_client.m_ended; }
    void await_suspend(std::coroutine_handle<> awaiting);
    WebSocketMessage await_resume() const;

private:
    WebSocketClient &m_client;
    QMetaObject::Connection m_connection;
};

/// Makes the sockets of keep-alive connections: verified TLS with the system's trust store.
/// Tests override it with one that trusts their test authority.
using WebSocketFactory = std::function<std::unique_ptr<QWebSocket>()>;

/// The keep-alive socket factory, kept for the run.
extern const state::Provider<std::shared_ptr<const WebSocketFactory>> webSocketFactoryProvider;

} // namespace tolvex::replay
