// Dispatch through message maps: handlers reached with what their signature
// gives them, the search through the base maps, and the default procedure for
// what no map names.
#include <gtest/gtest.h>

#include "test_frame.h"

namespace fwtest {
namespace {

using ws::headless::DoubleClick;
using ws::input::Button;

// The raw position word sent as lParam and the point the handler should get from it.
struct PositionCase {
    DWORD positionWord;
    int x;
    int y;
};

class PositionWordTest : public FrameworkTest, public ::testing::WithParamInterface<PositionCase> {};

// Each half is a signed 16-bit number, so that clicks left of or above the
// client area arrive as negative positions.
TEST_P(PositionWordTest, PointIsMadeOfTheSignedHalvesOfTheWord) {
    auto* frame = new TestFrame;
    const PositionCase& c = GetParam();
    // Passed as wParam and expected back in nFlags bit for bit.
    const WPARAM flags = ws::MK_SHIFT | ws::MK_CONTROL | ws::MK_RBUTTON;

    EXPECT_EQ(ws::SendMessageA(frame->m_hWnd, WM_LBUTTONDBLCLK, flags, static_cast<LPARAM>(c.positionWord)), 0);
    // An arbitrary wParam reaches nFlags unchanged, so the framework masks nothing off.
    EXPECT_EQ(ws::SendMessageA(frame->m_hWnd, WM_RBUTTONDBLCLK, 0x12345678u, static_cast<LPARAM>(c.positionWord)),
              0);

    // One entry per handler, in dispatch order.
    ASSERT_EQ(frame->clicks.size(), 2u);
    EXPECT_EQ(frame->clicks[0].button, "left");
    EXPECT_EQ(frame->clicks[0].nFlags, flags);
    EXPECT_EQ(frame->clicks[0].point, CPoint(c.x, c.y));
    EXPECT_EQ(frame->clicks[1].button, "right");
    EXPECT_EQ(frame->clicks[1].nFlags, 0x12345678u);
    EXPECT_EQ(frame->clicks[1].point, CPoint(c.x, c.y));
    frame->DestroyWindow();
}

// The low half is x and the high half is y: 0x00140064 gives x 0x0064 = 100 and y 0x0014 = 20;
// 0xFFFF0005 gives x 5 and y 0xFFFF read as signed, -1; 0x80007FFF gives 32767 and -32768, the two
// ends of the range.
INSTANTIATE_TEST_SUITE_P(Words, PositionWordTest,
                         ::testing::Values(PositionCase{0x00000000u, 0, 0}, PositionCase{0x00140064u, 100, 20},
                                           PositionCase{0xFFFF0005u, 5, -1},
                                           PositionCase{0x80007FFFu, 32767, -32768},
                                           PositionCase{0x7FFF8000u, -32768, 32767},
                                           PositionCase{0xFFFFFFFFu, -1, -1}));

TEST_F(FrameworkTest, RoutedMessagesAreHandledWithResultZeroAndNeverReachTheDefault) {
    auto* frame = new TestFrame;
    Events().clear();

    // Invalidated first so that the sent WM_PAINT has something to paint.
    ws::InvalidateRect(frame->m_hWnd, nullptr, TRUE);
    EXPECT_EQ(ws::SendMessageA(frame->m_hWnd, WM_PAINT, 0, 0), 0);
    EXPECT_EQ(ws::SendMessageA(frame->m_hWnd, WM_LBUTTONDBLCLK, 0, ws::MAKELPARAM(3, 4)), 0);
    EXPECT_EQ(ws::SendMessageA(frame->m_hWnd, WM_RBUTTONDBLCLK, 0, ws::MAKELPARAM(3, 4)), 0);

    EXPECT_EQ(TestFrame::paints, 1);
    EXPECT_EQ(frame->clicks.size(), 2u);
    // The paint's erase goes to the default procedure; nothing else does.
    EXPECT_EQ(EventsAmong({"default WM_PAINT", "default message 0x0203", "default message 0x0206"}),
              std::vector<std::string>{});
    frame->DestroyWindow();
}

// TestFrame's map names only paint and the two double clicks, so a middle double click, a user
// message and a single button press all fall through.
TEST_F(FrameworkTest, MessagesNoMapNamesGoToTheDefaultProcedure) {
    auto* frame = new TestFrame;
    Events().clear();

    ws::SendMessageA(frame->m_hWnd, ws::WM_MBUTTONDBLCLK, 0, ws::MAKELPARAM(3, 4));
    ws::SendMessageA(frame->m_hWnd, WM_USER + 5, 1, 2);
    ws::SendMessageA(frame->m_hWnd, ws::WM_LBUTTONDOWN, 0, ws::MAKELPARAM(3, 4));

    // Unnamed messages are noted by their number in hex, in the order they were sent.
    EXPECT_EQ(EventsAmong({"default message 0x0209", "default message 0x0405", "default message 0x0201"}),
              (std::vector<std::string>{"default message 0x0209", "default message 0x0405",
                                        "default message 0x0201"}));
    EXPECT_TRUE(frame->clicks.empty());
    frame->DestroyWindow();
}

// Real input through the headless screen, so the window is shown first and RunUntilIdle dispatches
// what was queued.
TEST_F(FrameworkTest, DoubleClicksOfTheUserReachTheHandlersWithTheirClientPosition) {
    auto* frame = new TestFrame;
    frame->ShowWindow(SW_SHOWNORMAL);
    DoubleClick(frame->m_hWnd, Button::Left, 30, 40, 1000);
    DoubleClick(frame->m_hWnd, Button::Right, 700, 500, 5000, ws::MK_SHIFT);
    ws::headless::RunUntilIdle();

    ASSERT_EQ(frame->clicks.size(), 2u);
    EXPECT_EQ(frame->clicks[0].button, "left");
    EXPECT_EQ(frame->clicks[0].point, CPoint(30, 40));
    EXPECT_EQ(frame->clicks[1].button, "right");
    EXPECT_EQ(frame->clicks[1].point, CPoint(700, 500));
    // Only the shift bit is checked; the rest of nFlags is not asserted.
    EXPECT_EQ(frame->clicks[1].nFlags & ws::MK_SHIFT, ws::MK_SHIFT);
    frame->DestroyWindow();
}

// A frame that stays open when asked to close; its map is written out by
// hand, as a program may do instead of using the macros.
class KeepOpenFrame : public TestFrame {
public:
    // The maps a dispatch searches, in order.
    std::vector<const AFX_MSGMAP*> SearchedMaps() const {
        std::vector<const AFX_MSGMAP*> maps;
        // Follows pBaseMap from the class's own map until the chain ends in null.
        for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr; map = map->pBaseMap) {
            maps.push_back(map);
        }
        return maps;
    }
    static std::vector<const AFX_MSGMAP*> ExpectedMaps() {
        return {&messageMap, &TestFrame::messageMap, &CFrameWnd::messageMap, &CWnd::messageMap,
                &CCmdTarget::messageMap};
    }

protected:
    // Only notes the call and does not pass it on, so the window stays open.
    void OnClose() { Note("KeepOpenFrame::OnClose"); }

    static const AFX_MSGMAP messageMap;
    const AFX_MSGMAP* GetMessageMap() const override { return &messageMap; }

private:
    static const AFX_MSGMAP_ENTRY _messageEntries[];
};

// Chains to TestFrame's map, so entries not found here are looked for there.
const AFX_MSGMAP KeepOpenFrame::messageMap = {&TestFrame::messageMap, &KeepOpenFrame::_messageEntries[0]};
// The entry with AfxSig_end and a null handler ends this map's list; the search then moves to the
// base map.
const AFX_MSGMAP_ENTRY KeepOpenFrame::_messageEntries[] = {
    {WM_CLOSE, 0, 0, 0, AfxSig_vv, AfxMsgHandler<AfxSig_vv>(&KeepOpenFrame::OnClose)},
    {0, 0, 0, 0, AfxSig_end, nullptr},
};

TEST_F(FrameworkTest, TheFirstMatchWinsFromTheClassOwnMapThroughItsBases) {
    auto* frame = new KeepOpenFrame;
    EXPECT_EQ(frame->SearchedMaps(), KeepOpenFrame::ExpectedMaps());

    // KeepOpenFrame's own WM_CLOSE entry is found first, so the frame's default closing never
    // runs.
    ws::SendMessageA(frame->m_hWnd, WM_CLOSE, 0, 0);  // its own entry, not the frame's close
    EXPECT_TRUE(ws::IsWindow(frame->m_hWnd));
    ws::SendMessageA(frame->m_hWnd, WM_LBUTTONDBLCLK, 0, ws::MAKELPARAM(1, 2));  // TestFrame's entry
    EXPECT_EQ(frame->clicks.size(), 1u);

    EXPECT_EQ(EventsAmong({"KeepOpenFrame::OnClose", "WM_DESTROY"}),
              std::vector<std::string>{"KeepOpenFrame::OnClose"});
    frame->DestroyWindow();
    // DestroyWindow leads the framework to delete the object, once.
    EXPECT_EQ(TestFrame::deletions, 1);
}

}  // namespace
}  // namespace fwtest
