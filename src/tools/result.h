// A value, or the status that says why there is none.
//
//     Result<RscFileHandle> handle = rsc_openFile(name, kRscRead);
//     if (!handle) return handle.status();
#pragma once

#include <optional>
#include <utility>

#include "tools/status.h"

namespace qrx {

template <typename Value>
class [[nodiscard]] Result {
public:
    Result(const Value& value) : value_(value) {}
    Result(Value&& value) : value_(std::move(value)) {}
    Result(QrxStatus failure) : status_(failure) {}

    explicit operator bool() const { return value_.has_value(); }
    QrxStatus status() const { return status_; }

    Value& operator*() { return *value_; }
    const Value& operator*() const { return *value_; }
    Value* operator->() { return &*value_; }
    const Value* operator->() const { return &*value_; }

private:
    std::optional<Value> value_;
    QrxStatus status_ = QRX_SUCCESS;
};

}  // namespace qrx
