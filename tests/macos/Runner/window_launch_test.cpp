// Watches the X server while the real program starts: its window must reach the screen with the
// start options already applied, never first in Qt's defaults and then changed.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <map>
#include <optional>
#include <poll.h>

namespace {

/// The state of a top-level window when the X server mapped it.
struct MappedWindow
{
    Window id = 0;
    QRect geometry;
};

/// Follows the top-level windows of one X connection through the server's own event order.
class TopLevelWatcher
{
public:
    TopLevelWatcher() : m_display(XOpenDisplay(nullptr))
    {
        if (m_display) {
            XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
            XSync(m_display, False);
        }
    }
    ~TopLevelWatcher()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }

    bool connected() const { return m_display != nullptr; }

    /// The first ordinary (not override-redirect) window mapped within waitMs.
    std::optional<MappedWindow> firstMapped(int waitMs)
    {
        const QDeadlineTimer deadline(waitMs);
        while (!deadline.hasExpired()) {
            if (XPending(m_display) == 0) {
                pollfd watched {ConnectionNumber(m_display), POLLIN, 0};
                ::poll(&watched, 1, 50);
                continue;
            }
            XEvent event;
            XNextEvent(m_display, &event);
            switch (event.type) {
            case CreateNotify:
                if (!event.xcreatewindow.override_redirect) {
                    const XCreateWindowEvent &created = event.xcreatewindow;
                    m_geometry[created.window] = QRect(created.x, created.y, created.width, created.height);
                }
                break;
            case ConfigureNotify:
                if (const auto known = m_geometry.find(event.xconfigure.window); known != m_geometry.end()) {
                    const XConfigureEvent &configured = event.xconfigure;
                    known->second = QRect(configured.x, configured.y, configured.width, configured.height);
                }
                break;
            case MapNotify:
                if (const auto known = m_geometry.find(event.xmap.window); known != m_geometry.end())
                    return MappedWindow {known->first, known->second};
                break;
            default:
                break;
            }
        }
        return std::nullopt;
    }

    /// Whether the window asks the desktop for no decorations (Motif hints, as Qt sets them).
    bool undecorated(Window window)
    {
        const Atom hints = XInternAtom(m_display, "_MOTIF_WM_HINTS", False);
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long left = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(m_display, window, hints, 0, 5, False, AnyPropertyType, &type, &format, &count,
                &left, &data) != Success || !data)
            return false;
        const auto *values = reinterpret_cast<const long *>(data);
        constexpr long kDecorationsGiven = 1L << 1;
        const bool result = count >= 3 && (values[0] & kDecorationsGiven) && values[2] == 0;
        XFree(data);
        return result;
    }

    QSize screenSize() const
    {
        return {DisplayWidth(m_display, DefaultScreen(m_display)), DisplayHeight(m_display, DefaultScreen(m_display))};
    }

private:
    Display *m_display;
    std::map<Window, QRect> m_geometry;
};

TEST(WindowLaunch, realProgram_mapsItsWindowOnlyWithTheStartOptionsApplied)
{
    TopLevelWatcher watcher;
    ASSERT_TRUE(watcher.connected());
    // A home of its own: no running instance to hand over to, no stored preferences.
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(TOLVEX_HOST_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted());

    const std::optional<MappedWindow> mapped = watcher.firstMapped(120'000);
    const bool undecorated = mapped && watcher.undecorated(mapped->id);
    program.terminate();
    if (!program.waitForFinished(20'000)) {
        program.kill();
        program.waitForFinished();
    }
    ASSERT_TRUE(mapped.has_value()) << "the program mapped no window";
    // The start size, centred on the only screen, frameless: as the window sequence sets them.
    EXPECT_EQ(mapped->geometry.size(), QSize(800, 500));
    const QSize screen = watcher.screenSize();
    EXPECT_EQ(mapped->geometry.topLeft(), QPoint((screen.width() - 800) / 2, (screen.height() - 500) / 2));
    EXPECT_TRUE(undecorated);
}

} // namespace
