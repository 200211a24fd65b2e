// The default frame window class and the default frame handling.
#include "frame_window.h"

#include <cstdint>

#include "application.h"

namespace {

// Registers the default frame window class unless it is there already (the
// window system may have been started afresh since the last registration).
bool EnsureDefaultFrameClass() {
    ws::WNDCLASSA existing{};
    if (ws::GetClassInfoA(CFrameWnd::kDefaultClassName, &existing)) {
        return existing.lpfnWndProc == &AfxWndProc;
    }
    ws::WNDCLASSA wc{};
    wc.style = ws::CS_DBLCLKS | ws::CS_HREDRAW | ws::CS_VREDRAW;
    wc.lpfnWndProc = &AfxWndProc;
    wc.hIcon = ws::LoadIconA(ws::IDI_APPLICATION);
    wc.hCursor = ws::LoadCursorA(ws::IDC_ARROW);
    wc.hbrBackground = static_cast<ws::HBRUSH>(ws::COLOR_WINDOW + 1);
    wc.lpszClassName = CFrameWnd::kDefaultClassName;
    return ws::RegisterClassA(&wc) != 0;
}

// right - left in 32-bit wrap-around arithmetic, so that CW_USEDEFAULT minus
// 0 stays CW_USEDEFAULT and no signed overflow happens.
int Extent(std::int32_t low, std::int32_t high) {
    return static_cast<int>(static_cast<std::uint32_t>(high) - static_cast<std::uint32_t>(low));
}

}  // namespace

BOOL CFrameWnd::Create(const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, DWORD dwExStyle) {
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                    Extent(rect.left, rect.right), Extent(rect.top, rect.bottom),
                    pParentWnd != nullptr ? pParentWnd->m_hWnd : nullptr);
}

BOOL CFrameWnd::PreCreateWindow(ws::CREATESTRUCTA& cs) {
    if (cs.lpszClass == nullptr) {
        if (!EnsureDefaultFrameClass()) {
            return ws::FALSE;
        }
        cs.lpszClass = kDefaultClassName;
    }
    cs.dwExStyle |= ws::WS_EX_CLIENTEDGE;
    return ws::TRUE;
}

void CFrameWnd::OnClose() {
    CWinApp* app = AfxGetApp();
    if (app != nullptr && app->m_pMainWnd == this) {
        ShowWindow(ws::SW_HIDE);
    }
    DestroyWindow();  // the object is gone after this
}

BOOL CFrameWnd::OnEraseBkgnd(CDC*) {
    // No view covers the client area: the class brush fills it.
    return Default() != 0 ? ws::TRUE : ws::FALSE;
}

BOOL CFrameWnd::OnQueryEndSession() { return ws::TRUE; }

void CFrameWnd::OnEndSession(BOOL bEnding) {
    CWinApp* app = AfxGetApp();
    if (bEnding && app != nullptr && app->m_pMainWnd == this) {
        app->ExitInstance();
    }
}

void CFrameWnd::PostNcDestroy() { delete this; }

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CLOSE()
    ON_WM_ERASEBKGND()
    ON_WM_QUERYENDSESSION()
    ON_WM_ENDSESSION()
END_MESSAGE_MAP()
