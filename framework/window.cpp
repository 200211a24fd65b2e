// CWnd: attaching objects to windows, the framework's window procedure and its
// dispatch through the message maps, and the default handling of a window's end.
#include "window.h"

#include <cstdio>
#include <new>
#include <unordered_map>

#include "application.h"
#include "drawing.h"

namespace {

// Windows and their objects. There is one GUI thread.
std::unordered_map<HWND, CWnd*>& HandleMap() {
    static std::unordered_map<HWND, CWnd*> map;
    return map;
}

// The object whose window is being created on this thread: the framework's
// window procedure attaches it to the window at the window's first message.
thread_local CWnd* t_creating = nullptr;

// The message being handled on this thread, for CWnd::Default.
struct CurrentMessage {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};
thread_local CurrentMessage t_current;

// What the window procedure answers when a handler failed: creation is
// refused, everything else counts as done.
LRESULT FailedResult(UINT message) {
    if (message == ws::WM_NCCREATE) {
        return ws::FALSE;
    }
    if (message == ws::WM_CREATE) {
        return -1;
    }
    return 0;
}

// Whether the user has been told that the window's picture could not be
// drawn, since a paint last succeeded.
thread_local bool t_paintFailureSaid = false;

// A handler let an exception out: the user hears of it in one line and the
// program goes on with the next message. A paint that failed is asked for
// again after a pause, so that the picture appears once it can be drawn;
// the user is told of it once, not at every try.
LRESULT Failed(HWND hWnd, UINT message, const char* what) {
    if (message == ws::WM_PAINT) {
        if (!t_paintFailureSaid) {
            std::fprintf(stderr, "%s: %s; the window is painted again as soon as it can be\n", AfxGetAppName(),
                         what);
        }
        t_paintFailureSaid = true;
        ws::RepaintLater(hWnd);
    } else {
        std::fprintf(stderr, "%s: %s; the last action was not carried out\n", AfxGetAppName(), what);
    }
    return FailedResult(message);
}

// Attaches the object being created to its window at the window's first
// message. A stale entry, left by a window that went away unannounced, gives
// way.
CWnd* TakeCreatingObject(HWND hWnd, UINT message, CWnd* attached) {
    if (t_creating == nullptr || (message != ws::WM_NCCREATE && attached != nullptr)) {
        return attached;
    }
    CWnd* wnd = t_creating;
    t_creating = nullptr;
    if (attached != nullptr) {
        attached->Detach();
    }
    wnd->Detach();
    wnd->Attach(hWnd);
    return wnd;
}

}  // namespace

LRESULT AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const CurrentMessage saved = t_current;
    t_current = {message, wParam, lParam};
    LRESULT result = 0;
    try {
        CWnd* wnd = TakeCreatingObject(hWnd, message, CWnd::FromHandlePermanent(hWnd));
        result = wnd != nullptr ? wnd->WindowProc(message, wParam, lParam)
                                : ws::DefWindowProcA(hWnd, message, wParam, lParam);
        if (message == ws::WM_PAINT) {
            t_paintFailureSaid = false;
        }
    } catch (const CException& e) {
        result = Failed(hWnd, message, e.GetErrorMessage());
    } catch (const std::bad_alloc&) {
        result = Failed(hWnd, message, "out of memory");
    } catch (const std::exception& e) {
        result = Failed(hWnd, message, e.what());
    } catch (...) {
        result = Failed(hWnd, message, "an unexpected error occurred");
    }
    t_current = saved;
    return result;
}

CWnd::~CWnd() {
    // A main window deleted by hand is gone all the same: the loop must not
    // wait for it, nor anyone use the pointer.
    CWinApp* app = AfxGetApp();
    if (app != nullptr && app->m_pMainWnd == this) {
        app->m_pMainWnd = nullptr;
        AfxPostQuitMessage(0);
    }
    if (m_hWnd != nullptr) {
        HWND hWnd = Detach();
        if (ws::IsWindow(hWnd)) {
            ws::DestroyWindow(hWnd);
        }
    }
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
    auto& map = HandleMap();
    auto found = map.find(hWnd);
    return found != map.end() ? found->second : nullptr;
}

BOOL CWnd::Attach(HWND hWnd) {
    if (hWnd == nullptr || m_hWnd != nullptr) {
        return ws::FALSE;
    }
    HandleMap()[hWnd] = this;
    m_hWnd = hWnd;
    return ws::TRUE;
}

HWND CWnd::Detach() {
    HWND hWnd = m_hWnd;
    if (hWnd != nullptr) {
        auto& map = HandleMap();
        auto found = map.find(hWnd);
        if (found != map.end() && found->second == this) {
            map.erase(found);
        }
        m_hWnd = nullptr;
    }
    return hWnd;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle, int x,
                    int y, int nWidth, int nHeight, HWND hWndParent, void* lpParam) {
    if (m_hWnd != nullptr) {
        return ws::FALSE;
    }
    ws::CREATESTRUCTA cs{lpParam, hWndParent, nHeight, nWidth, y, x, dwStyle, lpszWindowName, lpszClassName, dwExStyle};
    if (!PreCreateWindow(cs)) {
        return ws::FALSE;
    }
    // Undone on every way out, an exception from the window system included.
    struct CreationScope {
        CWnd* wnd;
        CWnd* outer;
        explicit CreationScope(CWnd* w) : wnd(w), outer(t_creating) {
            t_creating = wnd;
            wnd->m_bCreating = true;
        }
        ~CreationScope() {
            wnd->m_bCreating = false;
            t_creating = outer;
        }
        CreationScope(const CreationScope&) = delete;
        CreationScope& operator=(const CreationScope&) = delete;
    };
    HWND hWnd = nullptr;
    {
        CreationScope scope(this);
        hWnd = ws::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx, cs.cy,
                                   cs.hwndParent, nullptr, nullptr, cs.lpCreateParams);
    }
    if (hWnd == nullptr) {
        Detach();  // refused after its first message: the window is gone
        return ws::FALSE;
    }
    if (m_hWnd == nullptr) {
        Attach(hWnd);  // a class whose procedure is not the framework's
    }
    return ws::TRUE;
}

BOOL CWnd::PreCreateWindow(ws::CREATESTRUCTA&) { return ws::TRUE; }

BOOL CWnd::DestroyWindow() {
    HWND hWnd = m_hWnd;
    if (hWnd == nullptr) {
        return ws::FALSE;
    }
    const BOOL destroyed = ws::DestroyWindow(hWnd);
    // Usually the object has detached itself and may be deleted by now; it is
    // touched again only when it is still attached (a foreign window procedure
    // that never let the framework see WM_NCDESTROY).
    if (destroyed && FromHandlePermanent(hWnd) == this) {
        Detach();
    }
    return destroyed;
}

BOOL CWnd::ShowWindow(int nCmdShow) { return m_hWnd != nullptr ? ws::ShowWindow(m_hWnd, nCmdShow) : ws::FALSE; }

void CWnd::UpdateWindow() {
    if (m_hWnd != nullptr) {
        ws::UpdateWindow(m_hWnd);
    }
}

void CWnd::InvalidateRect(const RECT* lpRect, BOOL bErase) {
    if (m_hWnd != nullptr) {
        ws::InvalidateRect(m_hWnd, lpRect, bErase);
    }
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result)) {
        result = DefWindowProcA(message, wParam, lParam);
    }
    return result;
}

namespace {

const AFX_MSGMAP_ENTRY* FindEntry(const AFX_MSGMAP_ENTRY* entry, UINT message) {
    // Window messages carry no notification code and no control id.
    constexpr UINT kCode = 0;
    constexpr UINT kId = 0;
    for (; entry->nSig != AfxSig_end; ++entry) {
        if (entry->nMessage == message && entry->nCode == kCode && entry->nID <= kId && kId <= entry->nLastID) {
            return entry;
        }
    }
    return nullptr;
}

}  // namespace

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const AFX_MSGMAP_ENTRY* entry = nullptr;
    for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr && entry == nullptr; map = map->pBaseMap) {
        entry = FindEntry(map->lpEntries, message);
    }
    if (entry == nullptr) {
        return ws::FALSE;
    }
    // The handler may delete this object (the end of a frame): nothing below
    // the call touches it.
    LRESULT result = 0;
    switch (entry->nSig) {
        case AfxSig_vv:
            (this->*afx_detail::Load<AfxSig_vv>(entry->pfn))();
            break;
        case AfxSig_vwp:
            (this->*afx_detail::Load<AfxSig_vwp>(entry->pfn))(static_cast<UINT>(wParam),
                                                               CPoint(static_cast<DWORD>(lParam)));
            break;
        case AfxSig_bD: {
            CDC dc(reinterpret_cast<HDC>(wParam));
            result = (this->*afx_detail::Load<AfxSig_bD>(entry->pfn))(&dc);
            break;
        }
        case AfxSig_bv:
            result = (this->*afx_detail::Load<AfxSig_bv>(entry->pfn))();
            break;
        case AfxSig_vb:
            (this->*afx_detail::Load<AfxSig_vb>(entry->pfn))(wParam != 0 ? ws::TRUE : ws::FALSE);
            break;
        default:
            return ws::FALSE;  // a signature this dispatcher does not know
    }
    *pResult = result;
    return ws::TRUE;
}

LRESULT CWnd::DefWindowProcA(UINT message, WPARAM wParam, LPARAM lParam) {
    return ws::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() { return DefWindowProcA(t_current.message, t_current.wParam, t_current.lParam); }

void CWnd::OnNcDestroy() {
    CWinApp* app = AfxGetApp();
    if (app != nullptr && app->m_pMainWnd == this) {
        AfxPostQuitMessage(0);
        app->m_pMainWnd = nullptr;
    }
    Default();
    // A window that dies while its object is still being made leaves the
    // object to its maker.
    const bool creating = m_bCreating;
    Detach();
    if (!creating) {
        PostNcDestroy();
    }
}

void CWnd::PostNcDestroy() {}

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_NCDESTROY()
END_MESSAGE_MAP()
