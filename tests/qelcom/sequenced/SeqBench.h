/*
 * Builds a protocol session and its frame family on top of a fake serial port, so that a test can
 * call the family and then look at the bytes written, the events reported and the link values.
 * Opening the link makes the port through the factory passed to it, and only then can the
 * simulated panel be attached to that port. A test may swap the panel for a script, which gathers
 * the written bytes into frames and queues its replies as port input. Link, port and elapsed-time
 * check share one manual clock.
 */
#pragma once

// The sequenced-frame family on an in-process fake port, with a manual clock and the simulated panel
// of the family answering on the other end (or a scripted reply in its place).

#include "CSerialLink.h"
#include "FakePortPanel.h"
#include "FakeSerialPort.h"
#include "ManualClock.h"
#include "ProtocolSession.h"
#include "SeqPanel.h"
#include "SequencedFrameFamily.h"
#include "SimPanel.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qelcom::seqtest
{

using Bytes = std::vector<uint8_t>;

// One call of the session's event callback, with the arguments in the order they arrive.
struct FiredEvent {
    int com = 0;
    int controller = 0;
    int type = 0;
    std::string device;
    int value = 0;

    bool operator==(const FiredEvent&) const = default;
};

class SeqBench
{
public:
    static constexpr uint8_t kCom = 3;
    static constexpr uint32_t kStartTick = 1000;

    explicit SeqBench(int protocol, uint8_t id = 1)
        : link(
            clock,
            [this](int) {
                auto p = std::make_unique<serial::FakeSerialPort>(clock);
                // The link takes ownership of the port, so this raw pointer is good only while the
                // link keeps that port.
                port = p.get();
                return std::unique_ptr<serial::SerialPort>(std::move(p));
            },
            std::filesystem::temp_directory_path() / "qel-seq-no-log")
        , session { link, values, poll,
            [this](uint8_t com, int controller, int type, const std::string& device, int value) {
                fired.push_back({ com, controller, type, device, value });
            },
            [this] { ++endOperations; } }
        , family(session)
        , panel(protocol, id, MakePanel())
    {
        values.com = kCom;
        values.controller = id;
        values.protocol = protocol;
        values.portOpen = true;
        link.Open(kCom, CSerialLink::kBaudSlow, CSerialLink::kParityMark, CSerialLink::kDataBits,
            CSerialLink::kStopBits, serial::kEventReceivedChar);
        // Has to follow Open: port is null until the link has called the factory, and it is
        // dereferenced here.
        wire = std::make_unique<panelsim::FakePortPanel>(*port, panel);
    }

    // Replaces the panel by a script: each complete request frame gets the bytes the script returns.
    void Script(std::function<Bytes(const Bytes& request)> reply)
    {
        // The panel adapter goes before the new responder is set, so the panel and the script
        // never both serve the port.
        wire.reset();
        // The shared buffer outlives this call and keeps the partial frame from one written byte
        // to the next.
        port->SetResponder([this, reply, frame = std::make_shared<Bytes>()](
                               serial::FakeSerialPort& p, uint8_t byte, serial::Parity parity) {
            // Mark parity flags the first byte of a frame, so an unfinished frame before it is
            // dropped.
            if (parity == serial::Parity::Mark)
                frame->clear();
            frame->push_back(byte);
            // Byte 1 holds the length of the whole frame, sum included: a request with length byte
            // 6 is answered on its sixth byte.
            if (frame->size() >= 2 && frame->size() == (*frame)[1]) {
                const Bytes answer = reply(*frame);
                p.QueueInput(answer);
            }
        });
    }

    // The frames written, split where a byte went at Mark parity.
    std::vector<Bytes> SentFrames() const
    {
        std::vector<Bytes> frames;
        for (const auto& w : port->Writes()) {
            // The check for an empty list keeps back() valid even if the first byte written did
            // not carry Mark parity.
            if (w.parity == serial::Parity::Mark || frames.empty())
                frames.emplace_back();
            frames.back().push_back(w.byte);
        }
        return frames;
    }
    // Milliseconds from the last byte written to now.
    uint32_t SinceLastWrite() const { return clock.TickCount() - port->Writes().back().tick; }

    panelsim::DefinitionStore& Store() { return panel.Store(); }
    panelsim::PanelFaults& Faults() { return panel.Faults(); }

    // Declared before link, because members are built in declaration order and the link's
    // constructor receives the clock.
    timing::ManualClock clock { kStartTick };
    serial::FakeSerialPort* port = nullptr;
    CSerialLink link;
    LinkValues values;
    PollState poll;
    std::vector<FiredEvent> fired;
    int endOperations = 0;
    ProtocolSession session;
    SequencedFrameFamily family;
    // Must stay declared before panel: MakePanel sets it while panel is being built, and a later
    // declaration would reset it to null afterwards.
    panelsim::SeqPanel* seqPanel = nullptr;
    panelsim::SimPanel panel;
    std::unique_ptr<panelsim::FakePortPanel> wire;

private:
    std::unique_ptr<panelsim::FamilyPanel> MakePanel()
    {
        auto p = std::make_unique<panelsim::SeqPanel>();
        seqPanel = p.get();
        return p;
    }
};

} // namespace qelcom::seqtest
