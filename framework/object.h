// The root of the framework's classes, and the exceptions it raises. Objects
// of the framework are allocated through CObject::operator new, which, like
// the global operator new once the framework's new-handler is installed,
// raises CMemoryException instead of giving back null.
#pragma once

#include <cstddef>

class CObject {
public:
    virtual ~CObject() = default;

    static void* operator new(std::size_t size);
    static void operator delete(void* block) noexcept;

protected:
    CObject() = default;
    // Copying is for the classes that mean it (exceptions); windows do not.
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

// Thrown by value and caught by reference.
class CException : public CObject {
public:
    // A short description for the user, such as "out of memory".
    virtual const char* GetErrorMessage() const;
};

class CMemoryException : public CException {
public:
    const char* GetErrorMessage() const override;
};

// A window system resource, such as a paint context, could not be had.
class CResourceException : public CException {
public:
    const char* GetErrorMessage() const override;
};

[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowResourceException();

// The framework's new-handler: raises CMemoryException. Installed with
// std::set_new_handler during static initialisation and again by AfxWinInit.
void AfxNewHandler();
