#pragma once

// Whether screens use their TV-style layout. On this desktop every screen does.
class DeviceInfoService
{
public:
    void initialize()
    {
        if (m_initialized)
            return;
        m_initialized = true;
        m_isTV = true;
        m_needsConfirmation = false;
    }
    bool isTV() const { return m_isTV; }
    bool needsConfirmation() const { return m_needsConfirmation; }
    bool initialized() const { return m_initialized; }

private:
    bool m_isTV = false;
    bool m_needsConfirmation = false;
    bool m_initialized = false;
};
