/*
 * Tells whether a window with one of the given titles is open on the X display, over an XCB
 * connection opened and closed within the call. Control runs from the connection to the root
 * window of the default screen, then to a list of window ids, then to the title properties of
 * those windows, compared with the wanted titles. A missing display or failed connection also
 * gives false, so false does not prove that no such window exists. Without QEL_HAVE_XCB the answer
 * is false for every input.
 */
#include "WindowCheck.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#ifdef QEL_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace instance
{

#ifdef QEL_HAVE_XCB
namespace
{

    // Longest property read, in 32-bit units: ample for a window list or a title.
    constexpr uint32_t kMaxPropertyLength = 1u << 16;

    // XCB allocates replies with malloc and leaves them to the caller, so they must go back
    // through free, not delete.
    struct FreeDeleter {
        void operator()(void* p) const { std::free(p); }
    };
    template <typename T> using XcbReply = std::unique_ptr<T, FreeDeleter>;

    // xcb_connect returns an object even when connecting fails, and that object needs
    // xcb_disconnect too; the deleter covers the early returns.
    struct ConnectionCloser {
        void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
    };

    xcb_atom_t InternAtom(xcb_connection_t* c, const char* name)
    {
        // The 1 means "only if it exists": a name the server does not know yields XCB_ATOM_NONE
        // instead of a new atom.
        const auto cookie = xcb_intern_atom(c, 1, static_cast<uint16_t>(std::strlen(name)), name);
        XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookie, nullptr));
        return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    }

    // The top-level client windows: the window manager's list when there is one, else the
    // children of the root window (a display without a window manager).
    std::vector<xcb_window_t> TopLevelWindows(xcb_connection_t* c, xcb_window_t root)
    {
        std::vector<xcb_window_t> windows;
        const xcb_atom_t clientList = InternAtom(c, "_NET_CLIENT_LIST");
        if (clientList != XCB_ATOM_NONE) {
            const auto cookie
                = xcb_get_property(c, 0, root, clientList, XCB_ATOM_WINDOW, 0, kMaxPropertyLength);
            XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, cookie, nullptr));
            // An absent property comes back with format 0 and falls through to the tree query; a
            // list that is present but empty is returned as it is.
            if (reply && reply->format == 32 && reply->type == XCB_ATOM_WINDOW) {
                const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
                // The length is in bytes: 12 bytes make 3 window ids.
                const int count = xcb_get_property_value_length(reply.get()) / 4;
                windows.assign(ids, ids + count);
                return windows;
            }
        }
        XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
        if (tree) {
            const xcb_window_t* children = xcb_query_tree_children(tree.get());
            windows.assign(children, children + xcb_query_tree_children_length(tree.get()));
        }
        return windows;
    }

    bool PropertyIsOneOf(xcb_get_property_reply_t* reply, const std::vector<std::string>& titles)
    {
        // A window closed since it was listed gives a null reply, and an unset title gives format
        // 0; neither matches.
        if (!reply || reply->format != 8)
            return false;
        const auto* text = static_cast<const char*>(xcb_get_property_value(reply));
        // Property data has no terminating zero, so the length must be passed.
        const std::string value(text, static_cast<size_t>(xcb_get_property_value_length(reply)));
        return std::find(titles.begin(), titles.end(), value) != titles.end();
    }

} // namespace

bool TopLevelWindowExists(const std::vector<std::string>& titlesUtf8)
{
    const char* display = std::getenv("DISPLAY");
    if (titlesUtf8.empty() || !display || !*display)
        return false;
    int screenNumber = 0;
    std::unique_ptr<xcb_connection_t, ConnectionCloser> connection(xcb_connect(nullptr, &screenNumber));
    xcb_connection_t* c = connection.get();
    if (!c || xcb_connection_has_error(c))
        return false;

    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // Display ":0.1" sets screenNumber to 1, so one step reaches the second screen.
    for (int i = 0; i < screenNumber && it.rem > 0; ++i)
        xcb_screen_next(&it);
    if (it.rem <= 0)
        return false;
    const xcb_window_t root = it.data->root;

    const xcb_atom_t netWmName = InternAtom(c, "_NET_WM_NAME");
    const std::vector<xcb_window_t> windows = TopLevelWindows(c, root);

    // Ask for every title first, then read the answers: one round trip for all windows.
    struct Pending {
        xcb_get_property_cookie_t netName;
        xcb_get_property_cookie_t name;
    };
    std::vector<Pending> pending;
    pending.reserve(windows.size());
    for (xcb_window_t w : windows) {
        Pending p {};
        if (netWmName != XCB_ATOM_NONE)
            p.netName
                = xcb_get_property(c, 0, w, netWmName, XCB_GET_PROPERTY_TYPE_ANY, 0, kMaxPropertyLength);
        p.name
            = xcb_get_property(c, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, kMaxPropertyLength);
        pending.push_back(p);
    }
    bool found = false;
    for (const Pending& p : pending) {
        // Every reply is collected, also after a match, so none is left queued.
        if (netWmName != XCB_ATOM_NONE) {
            XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, p.netName, nullptr));
            // The short circuit skips only the comparison; the reply was already taken above.
            found = found || PropertyIsOneOf(reply.get(), titlesUtf8);
        }
        XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, p.name, nullptr));
        found = found || PropertyIsOneOf(reply.get(), titlesUtf8);
    }
    return found;
}

#else

bool TopLevelWindowExists(const std::vector<std::string>&)
{
    // No windowing system here that can list other programs' windows.
    return false;
}

#endif

} // namespace instance
