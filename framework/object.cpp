// CObject's allocation, the framework's exceptions and its new-handler.
#include "object.h"

#include <new>

namespace {

// Installed before main runs, so that every allocation of the program, not
// only those after start-up, fails by CMemoryException.
const bool kNewHandlerInstalled = (std::set_new_handler(&AfxNewHandler), true);

}  // namespace

void* CObject::operator new(std::size_t size) {
    try {
        return ::operator new(size);
    } catch (const std::bad_alloc&) {
        // Only when someone replaced the framework's new-handler.
        AfxThrowMemoryException();
    }
}

void CObject::operator delete(void* block) noexcept { ::operator delete(block); }

const char* CException::GetErrorMessage() const { return "an error occurred"; }

const char* CMemoryException::GetErrorMessage() const { return "out of memory"; }

const char* CResourceException::GetErrorMessage() const { return "a window system resource could not be had"; }

void AfxThrowMemoryException() { throw CMemoryException(); }

void AfxThrowResourceException() { throw CResourceException(); }

void AfxNewHandler() {
    static_cast<void>(kNewHandlerInstalled);
    AfxThrowMemoryException();
}
