// The byte_order attribute of the VTK XML files the export writes: their
// binary data is in the machine's own order, whatever the input's.
#pragma once

#include <bit>

namespace zuravavere::dump {

constexpr const char* vtk_byte_order() noexcept {
    return std::endian::native == std::endian::little ? "LittleEndian" : "BigEndian";
}

}  // namespace zuravavere::dump
