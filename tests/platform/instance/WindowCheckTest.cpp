/*
 * Checks instance::TopLevelWindowExists, which gets a list of titles and tells whether a top-level
 * window bears one of them, first without a usable display and then against a private Xvfb server.
 * The server starts once for the suite, and SetUp points DISPLAY at it, since the function
 * receives nothing but titles. The tests make their windows over a connection of their own, so a
 * change has to reach the server before the function is asked. The server outlives each test,
 * which is why TearDown removes the windows and the client list.
 */
#include "WindowCheck.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace
{

// Sets an environment variable for one scope and puts the old value back afterwards.
class ScopedEnv
{
public:
    // A null value removes the variable for the scope, which is a different state from setting it
    // to an empty string.
    ScopedEnv(const char* name, const char* value)
        : m_name(name)
    {
        // Copied before the change, because setenv may invalidate the pointer that getenv
        // returned.
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        // An empty optional means the variable did not exist before, so it is removed again
        // instead of being left behind as empty.
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the callers here pass string
    // literals.
    const char* m_name;
    std::optional<std::string> m_old;
};

const std::string kServer20 = "QelCrt 2.0 服务器";
const std::string kServer21 = "QelCrt 2.1 服务器";
// Copies the two strings above, so it must stay below them: globals of one file are initialised in
// the order of their definition.
const std::vector<std::string> kServerTitles { kServer20, kServer21 };

} // namespace

TEST(WindowCheckTest, FindsNoWindowWithoutADisplay)
{
    {
        ScopedEnv display("DISPLAY", nullptr);
        EXPECT_FALSE(instance::TopLevelWindowExists(kServerTitles));
    }
    ScopedEnv empty("DISPLAY", "");
    EXPECT_FALSE(instance::TopLevelWindowExists(kServerTitles));
}

TEST(WindowCheckTest, FindsNoWindowWhenTheDisplayDoesNotAnswer)
{
    // A display number nobody serves: the connection fails and the answer is "none".
    ScopedEnv display("DISPLAY", ":4711");
    EXPECT_FALSE(instance::TopLevelWindowExists(kServerTitles));
}

// A private virtual X server for the suite, with a connection on which the tests create and
// name their windows.
class WindowCheckX11Test : public ::testing::Test
{
protected:
    // Milliseconds for each wait in the read loop, not for the whole start.
    static constexpr int kStartTimeoutMs = 20000;

    static void SetUpTestSuite()
    {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        s_server = ::fork();
        ASSERT_GE(s_server, 0);
        if (s_server == 0) {
            ::close(fds[0]);
            const int devNull = ::open("/dev/null", O_RDWR);
            ::dup2(devNull, STDOUT_FILENO);
            ::dup2(devNull, STDERR_FILENO);
            // The write end survives the exec because pipe() sets no close-on-exec flag, so the
            // server can be told its number.
            const std::string fd = std::to_string(fds[1]);
            // Xvfb picks a free display and writes its number to the descriptor once ready.
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
                "320x240x24", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        std::string number;
        pollfd p { fds[0], POLLIN, 0 };
        char c = 0;
        // The parent has closed its write end, so if the exec fails the child's exit closes the
        // last one: poll wakes, read returns 0, and the loop ends at once with an empty number
        // instead of waiting for the timeout.
        while (::poll(&p, 1, kStartTimeoutMs) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(fds[0]);
        ASSERT_FALSE(number.empty()) << "the virtual X server (Xvfb) did not start";
        // A server that writes "5" and a newline gives the display ":5".
        s_display = ":" + number;
        s_connection = xcb_connect(s_display.c_str(), nullptr);
        // xcb_connect returns a connection object even on failure, so the error state has to be
        // asked for separately.
        ASSERT_FALSE(xcb_connection_has_error(s_connection));
        s_root = xcb_setup_roots_iterator(xcb_get_setup(s_connection)).data->root;
    }

    static void TearDownTestSuite()
    {
        if (s_connection)
            xcb_disconnect(s_connection);
        s_connection = nullptr;
        // The check matters because kill with -1 would signal every process the user may signal.
        // Waiting afterwards reaps the child.
        if (s_server > 0) {
            ::kill(s_server, SIGTERM);
            ::waitpid(s_server, nullptr, 0);
        }
        s_server = -1;
    }

    void SetUp() override
    {
        ASSERT_NE(s_connection, nullptr);
        m_display.emplace("DISPLAY", s_display.c_str());
    }

    void TearDown() override
    {
        for (xcb_window_t w : m_windows)
            xcb_destroy_window(s_connection, w);
        xcb_delete_property(s_connection, s_root, Atom("_NET_CLIENT_LIST"));
        Sync();
    }

    // Creates the atom if the server does not know it yet. The reply is allocated by xcb and freed
    // here; without a reply the result is XCB_ATOM_NONE.
    static xcb_atom_t Atom(const char* name)
    {
        auto cookie = xcb_intern_atom(s_connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(s_connection, cookie, nullptr);
        const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }

    // One round trip: the server has handled every request sent before it.
    static void Sync()
    {
        std::free(xcb_get_input_focus_reply(s_connection, xcb_get_input_focus(s_connection), nullptr));
    }

    // The window is a direct child of the root and is never mapped. The request may still sit in
    // the output buffer on return; the Sync in SetText or SetClientList pushes it through.
    xcb_window_t CreateWindow()
    {
        const xcb_window_t w = xcb_generate_id(s_connection);
        xcb_create_window(s_connection, XCB_COPY_FROM_PARENT, w, s_root, 0, 0, 10, 10, 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        m_windows.push_back(w);
        return w;
    }

    // Format 8 makes the length a count of bytes, which is what size() gives for UTF-8 text.
    void SetText(xcb_window_t w, xcb_atom_t property, xcb_atom_t type, const std::string& text)
    {
        xcb_change_property(s_connection, XCB_PROP_MODE_REPLACE, w, property, type, 8,
            static_cast<uint32_t>(text.size()), text.data());
        Sync();
    }

    // Plays the part of a window manager, as the suite starts none. With format 32 the length
    // counts windows, not bytes.
    void SetClientList(const std::vector<xcb_window_t>& windows)
    {
        xcb_change_property(s_connection, XCB_PROP_MODE_REPLACE, s_root, Atom("_NET_CLIENT_LIST"),
            XCB_ATOM_WINDOW, 32, static_cast<uint32_t>(windows.size()), windows.data());
        Sync();
    }

    static inline pid_t s_server = -1;
    static inline std::string s_display;
    static inline xcb_connection_t* s_connection = nullptr;
    static inline xcb_window_t s_root = 0;

    std::optional<ScopedEnv> m_display;
    // Windows that TearDown still has to destroy.
    std::vector<xcb_window_t> m_windows;
};

TEST_F(WindowCheckX11Test, FindsAWindowByItsExactUtf8Title)
{
    EXPECT_FALSE(instance::TopLevelWindowExists(kServerTitles));
    const xcb_window_t w = CreateWindow();
    SetText(w, Atom("_NET_WM_NAME"), Atom("UTF8_STRING"), kServer21);
    EXPECT_TRUE(instance::TopLevelWindowExists(kServerTitles));
    EXPECT_TRUE(instance::TopLevelWindowExists({ kServer21 }));
    EXPECT_FALSE(instance::TopLevelWindowExists({ kServer20 }));
    EXPECT_FALSE(instance::TopLevelWindowExists({ "QelCrt 2.1" })); // a prefix is not the title
    EXPECT_FALSE(instance::TopLevelWindowExists({ kServer21 + " " }));
}

TEST_F(WindowCheckX11Test, FindsAWindowNamedOnlyTheOldWay)
{
    const xcb_window_t w = CreateWindow();
    SetText(w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, "Monitor");
    EXPECT_TRUE(instance::TopLevelWindowExists({ "Monitor" }));
    EXPECT_FALSE(instance::TopLevelWindowExists(kServerTitles));
}

TEST_F(WindowCheckX11Test, WindowManagerListDecidesWhichWindowsAreTopLevel)
{
    const xcb_window_t server = CreateWindow();
    SetText(server, Atom("_NET_WM_NAME"), Atom("UTF8_STRING"), kServer20);
    const xcb_window_t other = CreateWindow();
    // The titled window still exists under the root, but once a client list is present a window
    // absent from it does not count.
    SetClientList({ other });
    EXPECT_FALSE(instance::TopLevelWindowExists(kServerTitles));
    SetClientList({ other, server });
    EXPECT_TRUE(instance::TopLevelWindowExists(kServerTitles));
}

TEST_F(WindowCheckX11Test, ClosedWindowIsNoLongerFound)
{
    const xcb_window_t w = CreateWindow();
    SetText(w, Atom("_NET_WM_NAME"), Atom("UTF8_STRING"), kServer21);
    ASSERT_TRUE(instance::TopLevelWindowExists(kServerTitles));
    xcb_destroy_window(s_connection, w);
    // Keeps TearDown from destroying the same id a second time, which the server would answer with
    // an error.
    m_windows.clear();
    Sync();
    EXPECT_FALSE(instance::TopLevelWindowExists(kServerTitles));
}

TEST(WindowCheckTest, NoTitlesMatchNothing)
{
    EXPECT_FALSE(instance::TopLevelWindowExists({}));
}
