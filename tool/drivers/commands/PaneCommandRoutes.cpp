/*
 * Answers a toolbar and button pair with its command group by walking a constant table. Each row
 * ties one toolbar and some of its buttons to one group; a toolbar may have several rows, and two
 * toolbars may share a group. The lookup keeps no state, and the first matching row decides.
 */
#include "PaneCommandRoutes.h"

#include <array>
#include <vector>

namespace
{
using B = PaneButton;
using G = PaneCommandGroup;
using T = PaneToolbar;

struct Route {
    T toolbar;
    std::vector<B> buttons;
    G group;
};

// The size must follow the rows: a row beyond 13 does not compile, while one fewer leaves an empty
// row that matches no button. No pair stands in two rows, so their order changes no answer.
const std::array<Route, 13> kRoutes { {
    { T::HandKeyDetail,
        { B::Delete, B::Download, B::Upload, B::CompareAll, B::DownloadAll, B::UploadAll, B::Save,
            B::Refresh },
        G::HandKeys },
    { T::MultiKzDetail,
        { B::Delete, B::Check, B::Download, B::Upload, B::CompareAll, B::DownloadAll, B::UploadAll, B::Save,
            B::Refresh },
        G::MultiKz },
    { T::DevicesInfor, { B::Modify, B::Delete }, G::LoopBar },
    { T::DevicesDetail,
        { B::Check, B::Download, B::Upload, B::CompareAll, B::DownloadAll, B::UploadAll, B::Refresh },
        G::DeviceGrid },
    { T::DevicesDetail, { B::Save }, G::DeviceSave },
    { T::ControllerInfor, { B::Modify, B::Delete, B::Save, B::Download, B::Upload }, G::Controller },
    { T::EquationDetail,
        { B::Download, B::Upload, B::CompareAll, B::DownloadAll, B::UploadAll, B::Refresh, B::Delete,
            B::Save },
        G::EquationList },
    { T::EquationInfor, { B::NewEquation, B::InsertDevice, B::DeleteDevice, B::Add, B::Modify },
        G::EquationEditor },
    { T::ZoneDetail, { B::New, B::Add, B::Save, B::Refresh, B::Delete, B::CompareAll }, G::Zone },
    { T::BroadCastDetail,
        { B::Delete, B::Check, B::Refresh, B::Save, B::Compare, B::Download, B::Upload, B::CompareAll,
            B::DownloadAll, B::UploadAll },
        G::BroadCastPanel },
    { T::TelDetail,
        { B::Delete, B::Check, B::Refresh, B::Save, B::Compare, B::Download, B::Upload, B::CompareAll,
            B::DownloadAll, B::UploadAll },
        G::BroadCastPanel },
    { T::RepeaterDetail,
        { B::Refresh, B::Save, B::Download, B::Upload, B::CompareAll, B::DownloadAll, B::UploadAll },
        G::Repeaters },
    { T::NetNodeDetail,
        { B::Refresh, B::Save, B::Download, B::Upload, B::CompareAll, B::DownloadAll, B::UploadAll },
        G::NetNodes },
} };
} // namespace

namespace PaneCommandRoutes
{
PaneCommandGroup GroupOf(PaneToolbar toolbar, PaneButton button)
{
    for (const Route& route : kRoutes) {
        if (route.toolbar != toolbar)
            continue;
        // A row without the button does not end the search: Save on DevicesDetail misses the
        // fourth row and is found in the fifth, giving DeviceSave.
        for (const B b : route.buttons)
            if (b == button)
                return route.group;
    }
    // A pair in no row ends here, such as Modify on ZoneDetail.
    return G::None;
}
} // namespace PaneCommandRoutes
