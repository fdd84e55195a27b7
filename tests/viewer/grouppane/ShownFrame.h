#pragma once

// The main frame as the program shows it: made, registered as the process's main
// window, holding a test view, shown at a size and drawn once.

#include "viewer/app/CMainFrame.h"

#include "tests/viewer/render/TestView.h"
#include "tests/viewer/render/ViewTestApp.h"

#include <memory>

namespace grouppanetest {

struct ShownFrame {
    std::unique_ptr<CMainFrame> frame;
    TestView* view = nullptr;  // owned by the frame
    bool drawn = false;        // the view has drawn a frame
};

inline ShownFrame ShowFrame(const CommandMap* applicationCommands, QSize size)
{
    ShownFrame shown;
    shown.frame = std::make_unique<CMainFrame>(applicationCommands);
    if (!shown.frame->OnCreate())
        return shown;
    CMainFrame::SetMainWindow(shown.frame.get());
    shown.view = new TestView;
    shown.view->Create();
    shown.frame->SetView(shown.view);
    shown.frame->resize(size);
    shown.frame->show();
    TestView* view = shown.view;
    shown.drawn = ProcessEventsUntil([view] { return view->IsGlReady() && view->sceneFrames > 0; });
    return shown;
}

} // namespace grouppanetest
