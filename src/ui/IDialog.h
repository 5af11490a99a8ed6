#pragma once
#include <any>
#include <string>
#include <unordered_map>

// A dialog that DialogManager can fill when it places a copy: the parameters map names to values of
// any type. A component implements it next to engine::Component.
class IDialog {
public:
    using Params = std::unordered_map<std::string, std::any>;

    virtual ~IDialog() = default;
    virtual void SetDialogParams(const Params& paramsDictionary) = 0;
};
