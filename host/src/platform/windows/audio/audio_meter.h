/*
 * Declares the IAudioMeterInformation COM interface and attaches its interface id, so that
 * __uuidof and typed queries work for it. The include guard matches the one a complete system
 * header would define, so a full definition elsewhere takes precedence. The four methods must stay
 * in this order, because callers index into the system object's vtable by position.
 */
#pragma once

// IAudioMeterInformation, which this toolchain's endpointvolume.h only forward-declares.

#include <endpointvolume.h>
#include <objbase.h>

#ifndef __IAudioMeterInformation_INTERFACE_DEFINED__
#define __IAudioMeterInformation_INTERFACE_DEFINED__
// MIDL_INTERFACE attaches the interface id to the type for compilers that read uuid attributes.
MIDL_INTERFACE("C02216F6-8C67-4B5B-9D00-D008E73E0064")
IAudioMeterInformation : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetPeakValue(float* peak) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetMeteringChannelCount(UINT * count) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetChannelsPeakValues(UINT32 count, float* peaks) = 0;
  virtual HRESULT STDMETHODCALLTYPE QueryHardwareSupport(DWORD * support) = 0;
};
// Registers the same id through the toolchain's __uuidof mechanism; its bytes must match the
// MIDL_INTERFACE string above.
__CRT_UUID_DECL(IAudioMeterInformation, 0xc02216f6, 0x8c67, 0x4b5b, 0x9d, 0x00, 0xd0, 0x08, 0xe7, 0x3e, 0x00, 0x64)
#endif
