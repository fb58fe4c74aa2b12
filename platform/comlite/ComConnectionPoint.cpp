/*
 * Keeps the list of sinks connected to an event source and lets clients find the point for an
 * event interface. Advise asks the sink for that interface, stores the answered pointer and
 * returns a cookie, which Unadvise later uses to find the entry. A point's reference counting goes
 * to its container, while the container keeps plain pointers to its points. Sinks are released
 * only after they have left the list, because a release can run foreign code.
 */
#include "ComConnectionPoint.h"

#include <algorithm>

namespace comlite
{

ConnectionPoint::ConnectionPoint(
    IConnectionPointContainer& container, const IID& sinkIid, std::size_t maxConnections)
    : m_container(container)
    , m_sinkIid(sinkIid)
    , m_maxConnections(maxConnections)
{
}

ConnectionPoint::~ConnectionPoint()
{
    UnadviseAll();
}

HRESULT ConnectionPoint::QueryInterface(const IID& iid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    // The container's interfaces are not answered here; GetConnectionPointContainer leads to them.
    if (iid != IUnknown::Iid && iid != IConnectionPoint::Iid)
        return E_NOINTERFACE;
    *ppv = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
}

// The point lives as long as its container: references to it keep the container alive.
ULONG ConnectionPoint::AddRef()
{
    return m_container.AddRef();
}

ULONG ConnectionPoint::Release()
{
    return m_container.Release();
}

HRESULT ConnectionPoint::GetConnectionInterface(IID* iid)
{
    if (!iid)
        return E_POINTER;
    *iid = m_sinkIid;
    return S_OK;
}

HRESULT ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container)
{
    if (!container)
        return E_POINTER;
    *container = &m_container;
    m_container.AddRef();
    return S_OK;
}

HRESULT ConnectionPoint::Advise(IUnknown* sink, DWORD* cookie)
{
    if (!cookie)
        return E_POINTER;
    *cookie = 0;
    if (!sink)
        return E_POINTER;
    // Tested before the sink is queried, so a full point never calls into it. A limit of 0 skips
    // the test.
    if (m_maxConnections != 0 && m_connections.size() >= m_maxConnections)
        return CONNECT_E_ADVISELIMIT;
    void* asked = nullptr;
    if (FAILED(sink->QueryInterface(m_sinkIid, &asked)) || !asked)
        return CONNECT_E_CANNOTCONNECT;
    ConnectionData data;
    // Adopts the reference QueryInterface returned, without another AddRef. The pointer is the one
    // for m_sinkIid, which Sinks relies on when it casts back.
    data.sink = ComPtr<IUnknown>::Attach(static_cast<IUnknown*>(asked));
    data.cookie = m_nextCookie++;
    // After cookie 0xFFFFFFFF the counter wraps to 0, which Advise reports on failure, so
    // numbering restarts at 1.
    if (m_nextCookie == 0)
        m_nextCookie = 1;
    *cookie = data.cookie;
    m_connections.push_back(std::move(data));
    return S_OK;
}

HRESULT ConnectionPoint::Unadvise(DWORD cookie)
{
    const auto it = std::find_if(m_connections.begin(), m_connections.end(),
        [cookie](const ConnectionData& c) { return c.cookie == cookie; });
    if (it == m_connections.end())
        return CONNECT_E_NOCONNECTION;
    // Release the sink after it has left the list: its release may call back into this point.
    ComPtr<IUnknown> sink = std::move(it->sink);
    m_connections.erase(it);
    return S_OK;
}

// The caller gets a copy whose entries hold their own sink references, so later disconnects do not
// change it.
HRESULT ConnectionPoint::EnumConnections(std::vector<ConnectionData>* connections)
{
    if (!connections)
        return E_POINTER;
    *connections = m_connections;
    return S_OK;
}

void ConnectionPoint::UnadviseAll()
{
    std::vector<ConnectionData> gone;
    // The member list is already empty when the sinks are released at the end of this scope, so a
    // sink calling back finds no connections.
    gone.swap(m_connections);
}

HRESULT ConnectionPointContainer::EnumConnectionPoints(std::vector<ComPtr<IConnectionPoint>>* points)
{
    if (!points)
        return E_POINTER;
    points->clear();
    for (ConnectionPoint* point : m_points)
        points->emplace_back(point);
    return S_OK;
}

HRESULT ConnectionPointContainer::FindConnectionPoint(const IID& iid, IConnectionPoint** point)
{
    if (!point)
        return E_POINTER;
    *point = nullptr;
    // Points are tried in registration order; if two serve the same interface, the first is
    // returned.
    for (ConnectionPoint* candidate : m_points) {
        if (candidate->SinkIid() == iid) {
            candidate->AddRef();
            *point = candidate;
            return S_OK;
        }
    }
    return CONNECT_E_NOCONNECTION;
}

void ConnectionPointContainer::AddConnectionPoint(ConnectionPoint& point)
{
    // Stores the address without a reference, so the point must stay in place for as long as the
    // container can be asked for it.
    m_points.push_back(&point);
}

} // namespace comlite
