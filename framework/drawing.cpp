// The paint context's beginning and end.
#include "drawing.h"

#include "window.h"

// A null window or a failed BeginPaint raises CResourceException. The destructor's EndPaint then
// never runs, because the object was never fully constructed.
CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd != nullptr ? pWnd->m_hWnd : nullptr) {
    m_hDC = m_hWnd != nullptr ? ws::BeginPaint(m_hWnd, &m_ps) : nullptr;
    if (m_hDC == nullptr) {
        AfxThrowResourceException();
    }
}

CPaintDC::~CPaintDC() { ws::EndPaint(m_hWnd, &m_ps); }
