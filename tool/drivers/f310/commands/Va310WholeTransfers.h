// The 310 family's whole-controller download and upload, as the kinds of the shared WholeDownload /
// WholeUpload in the family's order: repeaters, (type 220) the multi-line points and the broadcast and
// telephone keys of loop 1, network nodes, devices (addresses 1-242, the bar counting 242 a loop; the
// upload first makes the loops up to the panel's loop total that the project lacks), equations, hand
// keys (the upload binds each key read to the device at its address, 1-32).
#pragma once

#include <functional>
#include <vector>

class WholeDownload;
class WholeUpload;

namespace Va310WholeTransfers
{
std::vector<std::function<bool(WholeDownload&)>> DownloadSteps();
std::vector<std::function<bool(WholeUpload&)>> UploadSteps();

// Single kinds of those steps, for a family built on the 310's that sends or reads only some of them
// (false: the command has ended on cancel).
bool SendRepeaters(WholeDownload& d);
bool SendKeys(WholeDownload& d);
bool ReadRepeaters(WholeUpload& u);
bool ReadNetNodes(WholeUpload& u);
// The devices of the loops the project holds, the counter counting every device read (no 242 stop).
bool ReadDevices(WholeUpload& u);
// The hand keys, each start-device key read bound to the device of the first loop at its address (its
// former key and the key's former device freed); a key of another function binds none.
bool ReadKeys(WholeUpload& u);

// Broadcast and telephone keys of a panel the upload reads: a key that fails after one that answered
// ends its panel, and a panel whose keys fail from the first on is given up at its eleventh failure.
// `failed` and `done` count the panel's failed and finished keys so far; true: go on with the next key.
bool PanelGoesOn(int failed, int done);
} // namespace Va310WholeTransfers
