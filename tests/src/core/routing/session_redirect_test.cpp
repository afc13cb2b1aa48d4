/*
 * Checks where a path leads under each session state and which steps the decision took. A table
 * row gives the path, the session, the target and the debug lines; the one parameterised test
 * turns the session into an AsyncValue, asks sessionRedirect and compares answer and lines. The
 * numbers in the lines tell apart decisions that end in the same target, so a changed route
 * through the function fails even when its answer stays right.
 */
#include "core/routing/session_redirect.h"
#include "debug_lines.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tolvex;
using state::AsyncValue;

namespace {

enum class Session { Loading, SignedIn, SignedOut, RecoveryFailed, FailedAfterSignIn };

// FailedAfterSignIn turns a loaded true into a failure, whereas RecoveryFailed starts with no
// value. The table expects the first to count as signed in (/replay stays, its lines say true) and
// the second as signed out (/live goes to /login).
AsyncValue<bool> sessionState(Session session)
{
    const auto failure = std::make_exception_ptr(std::runtime_error("no connection"));
    switch (session) {
    case Session::Loading:
        return AsyncValue<bool>::loading();
    case Session::SignedIn:
        return AsyncValue<bool>::data(true);
    case Session::SignedOut:
        return AsyncValue<bool>::data(false);
    case Session::RecoveryFailed:
        return AsyncValue<bool>::failure(failure);
    case Session::FailedAfterSignIn:
        return AsyncValue<bool>::data(true).toFailure(failure);
    }
    // The switch covers each enumerator, so only a value cast from outside the enum gets here.
    return {};
}

struct RedirectCase
{
    const char *path;
    Session session;
    const char *target; // null: no redirect
    QStringList lines;
};

class SessionRedirectTest : public ::testing::TestWithParam<RedirectCase>
{
};

TEST_P(SessionRedirectTest, sessionRedirect_pathAndSession_answersTargetAndWritesItsLines)
{
    const RedirectCase &c = GetParam();
    // Has to exist before the call, as the lines taken from it below are written during it.
    DebugLines lines;
    const std::optional<QString> target = routing::sessionRedirect(QString::fromLatin1(c.path), sessionState(c.session));
    // A null target becomes an empty optional, which is not the same as a redirect to an empty
    // path.
    EXPECT_EQ(target, c.target ? std::optional(QString::fromLatin1(c.target)) : std::nullopt);
    EXPECT_EQ(lines.take(), c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SessionRedirectTest,
    ::testing::Values(
        RedirectCase{"/", Session::Loading, nullptr, {"redirect 1 :/"}},
        RedirectCase{"/", Session::SignedIn, "/dashboard",
                     {"redirect 1 :/", "redirect 2 :true /", "redirect 3 :true /dashboard"}},
        RedirectCase{"/", Session::SignedOut, "/login",
                     {"redirect 1 :/", "redirect 2 :false /", "redirect 3 :false /login"}},
        RedirectCase{"/", Session::RecoveryFailed, "/login", {"redirect 1 :/", "redirect 2 :false /"}},
        RedirectCase{"/login", Session::SignedOut, nullptr,
                     {"redirect 1 :/login", "redirect 2 :false /login", "redirect 4.1 :false null"}},
        RedirectCase{"/login", Session::SignedIn, "/dashboard",
                     {"redirect 1 :/login", "redirect 2 :true /login", "redirect 4.1 :true /dashboard"}},
        RedirectCase{"/login", Session::Loading, nullptr, {"redirect 1 :/login"}},
        RedirectCase{"/login/api-key", Session::SignedIn, "/dashboard",
                     {"redirect 1 :/login/api-key", "redirect 2 :true /login/api-key",
                      "redirect 4.2 :true /dashboard"}},
        RedirectCase{"/login/api-key", Session::RecoveryFailed, nullptr,
                     {"redirect 1 :/login/api-key", "redirect 2 :false /login/api-key", "redirect 4.2 :false null"}},
        RedirectCase{"/settings", Session::SignedOut, "/login",
                     {"redirect 1 :/settings", "redirect 2 :false /settings", "redirect 5 :false /login"}},
        RedirectCase{"/live", Session::RecoveryFailed, "/login",
                     {"redirect 1 :/live", "redirect 2 :false /live", "redirect 5 :false /login"}},
        RedirectCase{"/dashboard", Session::SignedIn, nullptr,
                     {"redirect 1 :/dashboard", "redirect 2 :true /dashboard", "redirect 5 :true null"}},
        RedirectCase{"/replay", Session::FailedAfterSignIn, nullptr,
                     {"redirect 1 :/replay", "redirect 2 :true /replay", "redirect 5 :true null"}},
        RedirectCase{"/customers", Session::Loading, nullptr, {"redirect 1 :/customers"}},
        RedirectCase{"/locale", Session::SignedOut, nullptr, {}},
        RedirectCase{"/locale", Session::SignedIn, nullptr, {}}));

} // namespace
