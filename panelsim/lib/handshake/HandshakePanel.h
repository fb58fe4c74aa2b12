#pragma once

// The panel side of the handshake family (ProtocolCode 50, 51, 55, 56, 150, 151, 155, 156, 190, 195,
// 200): answers the handshake with its address, takes download frames into its definition store and
// acknowledges them, answers upload requests from the store, and hands out queued events and isolated
// devices to the event poll. Faults of the simulated panel act on the acknowledgement, reply or event
// record; Busy keeps the handshake unanswered.
//
// A character lost on the line leaves an exchange incomplete. As a panel does, this one then waits for
// the next exchange: a pause of kPauseMs without a character ends whatever exchange was under way (the
// server waits longer than that for every answer before it tries again), and a byte at Mark that does
// not go on with the exchange is taken as the address byte of the next one. A record sent to the event
// poll keeps waiting for its acknowledgement through a pause, as it stays queued until acknowledged.
//
// Store sections (keys and values are hexadecimal text of wire bytes unless said otherwise):
//   devices     "LL-AA" (loop byte, address): the frame's bytes from the loop byte to the last tray byte
//   manualKeys, multiKz, telBroad   "LL-KK" (loop byte, key byte): likewise; a device, key or point the
//               store lacks is an empty slot, answered with every device byte 0xFF
//   zones       "ZZ" (zone number, low byte): the 32 description bytes
//   title       "title": the 32 frame bytes
//   formulas1, formulas2   "0001" ... (index from 1, in arrival order): the formula bytes
//   glyphs      "zone-position" (decimal): the 32 glyph bytes in frame order
//   deviceStates "device bytes": the state byte sent; controller: "flags", "clock", "delay" (frame bytes)
//   commands    "reset", "mute", "clearController": counts (numbers)
//   system      "machineType", "linkageFlag", "totalLoop", "totalDev", "totalRepeater", "totalNode",
//               "totalEquNormal", "totalEquGas" (numbers; missing totals are counted from the store, the
//               loop total as the highest loop holding a device)
//   currents    "loop-address" (decimal): milliamperes (number)
//   events      "000001" ...: whole event records in send order, taken when acknowledged
//   isolated    "0001" ...: the 4 device bytes of isolated-device record n

#include "FamilyPanel.h"
#include "IClock.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace panelsim
{

class DefinitionStore;

class HandshakePanel final : public FamilyPanel
{
public:
    // The codes this panel plays: 50, 51, 55, 56, 150, 151, 155, 156, 190, 195, 200.
    static bool Serves(int protocolCode);

    // A gap between characters this long ends an exchange: far longer than the pacing of the server's
    // characters (a few milliseconds), shorter than any wait for an answer after which the server tries
    // again at its default receive time-out (the shortest, for a handshake's echo, is 400 ms; a
    // request's reply is awaited for 2.8 s).
    static constexpr uint32_t kPauseMs = 300;

    // The clock tells the gaps between characters (the system clock by default).
    explicit HandshakePanel(const timing::IClock* clock = nullptr);

    void OnChar(const serial::SimChar& c, SimPanel& panel, PanelLine& line) override;

    // Test controls beyond the named faults: the next handshakes are echoed with another address.
    void SetWrongEcho(int times) { m_wrongEchoes = times; }

    // Event records for the poll, with sum and end byte filled in.
    static std::vector<uint8_t> FaultRecord(std::array<uint8_t, 4> device, uint8_t code);
    static std::vector<uint8_t> AlarmRecord(std::array<uint8_t, 4> device, uint8_t code);
    static std::vector<uint8_t> AnalogueRecord(std::array<uint8_t, 4> device, uint16_t value);
    static std::vector<uint8_t> StatusRecord(uint8_t status);
    static std::vector<uint8_t> ResetNotice();
    static std::vector<uint8_t> MuteNotice();
    static void QueueEvent(DefinitionStore& store, const std::vector<uint8_t>& record);
    static void AddIsolated(DefinitionStore& store, std::array<uint8_t, 4> device);

    // A glyph received for (zone, position), in the font file's byte order; nothing when none came.
    static std::optional<std::array<uint8_t, 32>> GlyphCell(
        const DefinitionStore& store, int zone, int position);
    // The formula bytes stored under a kind (1 normal, 2 gas) and index from 1.
    static std::optional<std::vector<uint8_t>> Formula(const DefinitionStore& store, int kind, int index);

private:
    enum class State { Idle, Address, Confirm, Frame, Request, PollAck };

    void Resynchronise();
    void OnMark(uint8_t byte, SimPanel& panel, PanelLine& line);
    void OnSpace(uint8_t byte, SimPanel& panel, PanelLine& line);
    void OnCommand(uint8_t command, SimPanel& panel, PanelLine& line);
    void AfterHandshake(SimPanel& panel, PanelLine& line);
    bool FrameComplete(int code) const;
    void TakeFrame(SimPanel& panel, PanelLine& line);
    bool StoreFrame(SimPanel& panel);
    void Answer(SimPanel& panel, PanelLine& line);
    std::optional<std::vector<uint8_t>> BuildReply(SimPanel& panel, std::optional<std::size_t>& sumIndex);
    void SendPollRecord(SimPanel& panel, PanelLine& line);

    const timing::IClock& m_clock;
    std::optional<uint32_t> m_lastTick;
    State m_state = State::Idle;
    uint8_t m_address = 0;
    uint8_t m_command = 0;
    std::vector<uint8_t> m_bytes; // frame or request parameters
    std::vector<uint8_t> m_pollRecord; // the record awaiting its ACK
    bool m_pollFromQueue = false;
    int m_wrongEchoes = 0;
};

} // namespace panelsim
