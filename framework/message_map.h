// Message maps: per class, a constant table that names, for window messages,
// the member function that handles each one and what it is given (its
// signature). A class's map leads to its base class's map, and the dispatcher
// searches them in that order; the first match wins.
//
// A class declares its map with DECLARE_MESSAGE_MAP() in its body and defines
// it in one source file:
//
//     BEGIN_MESSAGE_MAP(CMyFrame, CFrameWnd)
//         ON_WM_PAINT()
//         ON_WM_LBUTTONDBLCLK()
//     END_MESSAGE_MAP()
#pragma once

#include "object.h"
#include "types.h"

class CCmdTarget;
class CDC;

// The generic type in which a handler is stored; the dispatcher casts it back
// to the exact type that the entry's signature names before calling it.
using AFX_PMSG = void (CCmdTarget::*)();

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;  // the window message
    UINT nCode;     // notification code; 0 for window messages
    UINT nID;       // first control id of the range; 0 for window messages
    UINT nLastID;   // last control id of the range
    UINT nSig;      // what the handler is given and returns (AfxSig)
    AFX_PMSG pfn;   // the handler
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* pBaseMap;          // the base class's map; null for the root
    const AFX_MSGMAP_ENTRY* lpEntries;  // ended by the entry whose nSig is AfxSig_end
};

// Handler signatures, as stored in nSig.
enum AfxSig : UINT {
    AfxSig_end = 0,   // ends a table
    AfxSig_bD = 1,    // BOOL (CDC*): the context in wParam; the result is the message's
    AfxSig_bv = 2,    // BOOL (): the result is the message's
    AfxSig_vb = 3,    // void (BOOL): wParam as a truth value; result 0
    AfxSig_vv = 12,   // void (): result 0
    AfxSig_vwp = 49,  // void (UINT nFlags, CPoint point): wParam, lParam's halves; result 0
};

namespace afx_detail {

// The exact member-function type behind each signature.
template <UINT Sig>
struct HandlerType;
template <>
struct HandlerType<AfxSig_bD> {
    using type = BOOL (CCmdTarget::*)(CDC*);
};
template <>
struct HandlerType<AfxSig_bv> {
    using type = BOOL (CCmdTarget::*)();
};
template <>
struct HandlerType<AfxSig_vb> {
    using type = void (CCmdTarget::*)(BOOL);
};
template <>
struct HandlerType<AfxSig_vv> {
    using type = void (CCmdTarget::*)();
};
template <>
struct HandlerType<AfxSig_vwp> {
    using type = void (CCmdTarget::*)(UINT, CPoint);
};

// AfxMsgHandler stores a handler of class T for an entry of signature Sig. Its
// static_cast only compiles when the handler's type is exactly the
// signature's; Load undoes the reinterpret_cast to that very type, which the
// language defines as giving back the original value. The compiler's warning
// about casts between member-function types is about calls through the wrong
// type, which this round trip never makes.
#if defined(__clang__)
#pragma clang diagnostic push
#if __has_warning("-Wcast-function-type")
#pragma clang diagnostic ignored "-Wcast-function-type"
#endif
#elif defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wcast-function-type"
#endif

template <UINT Sig>
typename HandlerType<Sig>::type Load(AFX_PMSG handler) {
    return reinterpret_cast<typename HandlerType<Sig>::type>(handler);
}

}  // namespace afx_detail

// The pfn of an entry: handler, of class T, for signature Sig, as in
// {WM_PAINT, 0, 0, 0, AfxSig_vv, AfxMsgHandler<AfxSig_vv>(&CMyFrame::OnPaint)}.
template <UINT Sig, class T, class Handler>
AFX_PMSG AfxMsgHandler(Handler T::*handler) {
    return reinterpret_cast<AFX_PMSG>(static_cast<typename afx_detail::HandlerType<Sig>::type>(handler));
}

#if defined(__clang__)
#pragma clang diagnostic pop
#elif defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

// The root of every class that has a message map.
class CCmdTarget : public CObject {
protected:
    static const AFX_MSGMAP messageMap;  // its pBaseMap is null
    virtual const AFX_MSGMAP* GetMessageMap() const;

private:
    static const AFX_MSGMAP_ENTRY _messageEntries[];
};

// In a class body. AfxThisClass lets the entry macros name the class; it is
// completed by BEGIN_MESSAGE_MAP.
#define DECLARE_MESSAGE_MAP()                             \
private:                                                  \
    struct AfxThisClass;                                  \
    static const AFX_MSGMAP_ENTRY _messageEntries[];      \
                                                          \
protected:                                                \
    static const AFX_MSGMAP messageMap;                   \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                \
    struct theClass::AfxThisClass {                                                           \
        using type = theClass;                                                                \
    };                                                                                        \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return &theClass::messageMap; }       \
    const AFX_MSGMAP theClass::messageMap = {&baseClass::messageMap, &theClass::_messageEntries[0]}; \
    const AFX_MSGMAP_ENTRY theClass::_messageEntries[] = {

#define END_MESSAGE_MAP()                    \
    {0, 0, 0, 0, AfxSig_end, nullptr}        \
    }                                        \
    ;

// One entry for a window message handled by `member` with signature `sig`.
#define AFX_WM_ENTRY(message, sig, member) \
    {(message), 0, 0, 0, (sig), ::AfxMsgHandler<(sig)>(&AfxThisClass::type::member)},

#define ON_WM_PAINT() AFX_WM_ENTRY(ws::WM_PAINT, AfxSig_vv, OnPaint)
#define ON_WM_LBUTTONDBLCLK() AFX_WM_ENTRY(ws::WM_LBUTTONDBLCLK, AfxSig_vwp, OnLButtonDblClk)
#define ON_WM_RBUTTONDBLCLK() AFX_WM_ENTRY(ws::WM_RBUTTONDBLCLK, AfxSig_vwp, OnRButtonDblClk)
#define ON_WM_CLOSE() AFX_WM_ENTRY(ws::WM_CLOSE, AfxSig_vv, OnClose)
#define ON_WM_NCDESTROY() AFX_WM_ENTRY(ws::WM_NCDESTROY, AfxSig_vv, OnNcDestroy)
#define ON_WM_ERASEBKGND() AFX_WM_ENTRY(ws::WM_ERASEBKGND, AfxSig_bD, OnEraseBkgnd)
#define ON_WM_QUERYENDSESSION() AFX_WM_ENTRY(ws::WM_QUERYENDSESSION, AfxSig_bv, OnQueryEndSession)
#define ON_WM_ENDSESSION() AFX_WM_ENTRY(ws::WM_ENDSESSION, AfxSig_vb, OnEndSession)
