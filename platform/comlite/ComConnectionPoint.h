#pragma once

// Connection points: an object that raises events offers one ConnectionPoint per event interface
// through IConnectionPointContainer; a client connects a sink with Advise and gets a cookie back.
//
// ConnectionPoint and ConnectionPointContainer are parts of the event source object: they do not count
// references of their own but forward AddRef/Release to the source object's controlling unknown.

#include "ComPtr.h"

#include <vector>

namespace comlite
{

class IConnectionPointContainer;

// One connection as EnumConnections lists it: the sink (a held reference) and its cookie.
struct ConnectionData {
    ComPtr<IUnknown> sink;
    DWORD cookie = 0;
};

class IConnectionPoint : public IUnknown
{
public:
    static constexpr IID Iid = GuidLiteral("{B196B286-BAB4-101A-B69C-00AA00341D07}");
    using BaseInterface = IUnknown;

    virtual HRESULT GetConnectionInterface(IID* iid) = 0;
    virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) = 0;
    // Connects `sink` (which must answer the connection interface: else CONNECT_E_CANNOTCONNECT);
    // CONNECT_E_ADVISELIMIT when the point is full. The cookie is never 0.
    virtual HRESULT Advise(IUnknown* sink, DWORD* cookie) = 0;
    // CONNECT_E_NOCONNECTION for a cookie that is not connected.
    virtual HRESULT Unadvise(DWORD cookie) = 0;
    // The current connections in the order they were made.
    virtual HRESULT EnumConnections(std::vector<ConnectionData>* connections) = 0;

protected:
    ~IConnectionPoint() = default;
};

class IConnectionPointContainer : public IUnknown
{
public:
    static constexpr IID Iid = GuidLiteral("{B196B284-BAB4-101A-B69C-00AA00341D07}");
    using BaseInterface = IUnknown;

    // Every connection point, each a held reference.
    virtual HRESULT EnumConnectionPoints(std::vector<ComPtr<IConnectionPoint>>* points) = 0;
    // CONNECT_E_NOCONNECTION when no point serves `iid`.
    virtual HRESULT FindConnectionPoint(const IID& iid, IConnectionPoint** point) = 0;

protected:
    ~IConnectionPointContainer() = default;
};

class ConnectionPoint final : public IConnectionPoint
{
public:
    // `maxConnections` 0 means no limit.
    ConnectionPoint(IConnectionPointContainer& container, const IID& sinkIid, std::size_t maxConnections = 0);
    ~ConnectionPoint();
    ConnectionPoint(const ConnectionPoint&) = delete;
    ConnectionPoint& operator=(const ConnectionPoint&) = delete;

    HRESULT QueryInterface(const IID& iid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetConnectionInterface(IID* iid) override;
    HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override;
    HRESULT Advise(IUnknown* sink, DWORD* cookie) override;
    HRESULT Unadvise(DWORD cookie) override;
    HRESULT EnumConnections(std::vector<ConnectionData>* connections) override;

    const IID& SinkIid() const { return m_sinkIid; }
    // The connected sinks as Sink (the interface asked for at Advise), in connection order; a snapshot,
    // so that a sink may disconnect itself while an event is delivered.
    template <class Sink> std::vector<ComPtr<Sink>> Sinks() const
    {
        std::vector<ComPtr<Sink>> result;
        result.reserve(m_connections.size());
        for (const auto& c : m_connections)
            result.emplace_back(static_cast<Sink*>(c.sink.Get()));
        return result;
    }
    std::size_t ConnectionCount() const { return m_connections.size(); }
    // Disconnects every sink (for the source object's destruction).
    void UnadviseAll();

private:
    IConnectionPointContainer& m_container;
    IID m_sinkIid;
    std::size_t m_maxConnections;
    // The sink pointer held is the one answered for m_sinkIid.
    std::vector<ConnectionData> m_connections;
    DWORD m_nextCookie = 1;
};

// Implements IConnectionPointContainer over connection points registered with AddConnectionPoint.
// Place it in the ComObject's interface list; the points are usually members of the object.
class ConnectionPointContainer : public IConnectionPointContainer
{
public:
    using ImplementedInterface = IConnectionPointContainer;

    HRESULT EnumConnectionPoints(std::vector<ComPtr<IConnectionPoint>>* points) override;
    HRESULT FindConnectionPoint(const IID& iid, IConnectionPoint** point) override;

protected:
    ~ConnectionPointContainer() = default;
    void AddConnectionPoint(ConnectionPoint& point);

private:
    std::vector<ConnectionPoint*> m_points;
};

} // namespace comlite
