// The start-up registries and the project loading: the controller-type registry with the controller
// page's model list, the device-type icons, and every controller of the project through its driver.
#pragma once

#include <QString>

namespace ui
{
class ComboBox;
class ImageList;
} // namespace ui

namespace ModPublic
{
// Fills g_colControllerTypes (codes 20 ... 300) and appends the listed type strings (the older
// standards' codes and the single-standard models) to `modelList`.
void InitControllerTypes(ui::ComboBox* modelList);
// Loads Data/devico/NN.ico under `programFolder` as images 1..n of `images`; false when any step failed
// (no icon, a name that is not a number, a picture that does not load, a gap in the numbers).
bool LoadDeviceIcons(ui::ImageList& images, const QString& programFolder);
// What the loading does with the message window once the controllers are in.
enum class MessageWindowAfterLoad {
    // The program's start: the window closes unless the loading reported something the user must read.
    CloseUnlessReported,
    // A reload within the run (after a restore): the window and its lines stay as they are.
    Keep,
};
// Creates one driver per controller row (lowest ControllerID first), lets it load and enter the trees,
// makes the first registered controller current and, at the program's start, closes the message window;
// a row of a type with no driver is skipped with a line in the message window.
void LoadControllers(MessageWindowAfterLoad after = MessageWindowAfterLoad::CloseUnlessReported);
} // namespace ModPublic
