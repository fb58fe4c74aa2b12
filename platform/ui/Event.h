// A control event with several bindings. Raising it calls every bound handler directly, in binding
// order, before the raise returns; a handler may raise further events (nested), bind or release
// handlers, or replace its own binding while it runs.
//
// `onClick = fn` sets the primary binding: the first assignment binds fn, later ones replace the
// handler in the same place of the order, and `onClick = nullptr` releases it. Bind() adds a further
// handler after those already bound and answers a binding that Release() ends: the editor slots use
// it so that several drivers (and the main window's own filters) hear one control. A handler released
// while an event is being raised is not called any more, not even in the raise under way; one bound
// while it is raised is called from the next raise on.
//
// Watchers (test recorders) are called before the handlers on every raise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace ui
{

namespace detail
{
    class EventCore
    {
    public:
        virtual ~EventCore() = default;
        virtual void release(std::uint64_t id) = 0;
        virtual bool contains(std::uint64_t id) const = 0;
    };
} // namespace detail

// One binding of a handler to an event. Copies name the same binding. A binding outliving its event
// is simply no longer bound.
class EventBinding
{
public:
    EventBinding() = default;

    // Ends the binding (nothing happens when it has ended already).
    void Release()
    {
        if (auto core = m_core.lock())
            core->release(m_id);
        m_core.reset();
    }
    bool IsBound() const
    {
        const auto core = m_core.lock();
        return core && core->contains(m_id);
    }

private:
    template <typename... Args> friend class Event;
    EventBinding(std::weak_ptr<detail::EventCore> core, std::uint64_t id)
        : m_core(std::move(core))
        , m_id(id)
    {
    }

    std::weak_ptr<detail::EventCore> m_core;
    std::uint64_t m_id = 0;
};

template <typename... Args> class Event
{
public:
    using Handler = std::function<void(Args...)>;

    Event()
        : m_core(std::make_shared<Core>())
    {
    }
    Event(const Event&) = delete;
    // Takes over the other event's primary handler (so that `a.onClick = b.onClick = fn` binds fn
    // to both, as with plain function members).
    Event& operator=(const Event& other)
    {
        if (this != &other)
            m_core->setPrimary(other.m_core->primary());
        return *this;
    }

    // The primary binding: replaced in place; an empty handler releases it.
    Event& operator=(Handler handler)
    {
        m_core->setPrimary(std::move(handler));
        return *this;
    }
    Event& operator=(std::nullptr_t)
    {
        m_core->setPrimary(Handler());
        return *this;
    }

    // Adds a handler after those bound so far. An empty handler binds nothing.
    EventBinding Bind(Handler handler)
    {
        if (!handler)
            return {};
        return EventBinding(m_core, m_core->add(m_core->handlers, std::move(handler)));
    }
    static void Release(EventBinding& binding) { binding.Release(); }

    // A recorder called before the handlers on every raise.
    EventBinding Watch(Handler watcher)
    {
        if (!watcher)
            return {};
        return EventBinding(m_core, m_core->add(m_core->watchers, std::move(watcher)));
    }

    // True when raising it reaches anything (a handler or a watcher).
    explicit operator bool() const { return !m_core->handlers.empty() || !m_core->watchers.empty(); }
    int BindingCount() const { return static_cast<int>(m_core->handlers.size()); }

    // Raises the event: watchers, then every handler in binding order.
    void operator()(Args... args) const
    {
        // Snapshot: entries stay alive while they run, even if released or replaced meanwhile.
        std::vector<std::shared_ptr<Entry>> calls = m_core->watchers;
        calls.insert(calls.end(), m_core->handlers.begin(), m_core->handlers.end());
        for (const std::shared_ptr<Entry>& entry : calls)
            if (entry->active)
                entry->handler(args...);
    }

private:
    struct Entry {
        std::uint64_t id;
        Handler handler;
        bool active = true;
    };
    using Entries = std::vector<std::shared_ptr<Entry>>;

    class Core final : public detail::EventCore
    {
    public:
        Entries handlers;
        Entries watchers;

        std::uint64_t add(Entries& into, Handler handler)
        {
            const std::uint64_t id = m_nextId++;
            into.push_back(std::make_shared<Entry>(Entry { id, std::move(handler) }));
            return id;
        }
        void setPrimary(Handler handler)
        {
            if (!handler) {
                if (m_primary != 0)
                    release(m_primary);
                return;
            }
            for (std::shared_ptr<Entry>& entry : handlers) {
                if (entry->id == m_primary) {
                    // A new entry in the same place: the old handler may be running right now.
                    entry->active = false;
                    entry = std::make_shared<Entry>(Entry { m_primary, std::move(handler) });
                    return;
                }
            }
            m_primary = add(handlers, std::move(handler));
        }
        Handler primary() const
        {
            for (const std::shared_ptr<Entry>& entry : handlers)
                if (entry->id == m_primary)
                    return entry->handler;
            return {};
        }
        void release(std::uint64_t id) override
        {
            for (Entries* list : { &handlers, &watchers })
                std::erase_if(*list, [id](const std::shared_ptr<Entry>& entry) {
                    if (entry->id != id)
                        return false;
                    entry->active = false;
                    return true;
                });
            if (id == m_primary)
                m_primary = 0;
        }
        bool contains(std::uint64_t id) const override
        {
            for (const Entries* list : { &handlers, &watchers })
                for (const std::shared_ptr<Entry>& entry : *list)
                    if (entry->id == id)
                        return true;
            return false;
        }

    private:
        std::uint64_t m_nextId = 1;
        std::uint64_t m_primary = 0;
    };

    std::shared_ptr<Core> m_core;
};

// A set of bindings released together (by ReleaseAll or on destruction).
class EventBindings
{
public:
    EventBindings() = default;
    ~EventBindings() { ReleaseAll(); }
    EventBindings(const EventBindings&) = delete;
    EventBindings& operator=(const EventBindings&) = delete;

    template <typename... Args>
    void Bind(Event<Args...>& event, std::type_identity_t<std::function<void(Args...)>> handler)
    {
        m_bindings.push_back(event.Bind(std::move(handler)));
    }
    void Add(EventBinding binding) { m_bindings.push_back(std::move(binding)); }
    void ReleaseAll()
    {
        for (EventBinding& binding : m_bindings)
            binding.Release();
        m_bindings.clear();
    }
    bool Empty() const { return m_bindings.empty(); }

private:
    std::vector<EventBinding> m_bindings;
};

} // namespace ui
