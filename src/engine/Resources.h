#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Text resources by name from the assets folder ("NameList" reads assets/NameList.txt).
class Resources {
public:
    Resources();
    // Folders searched in order; the first holding the file wins.
    void SetSearchPaths(std::vector<std::string> paths) { paths_ = std::move(paths); }
    const std::vector<std::string>& searchPaths() const { return paths_; }
    // The text of <name>.txt (or of the exact file name when it has an extension); nullopt when missing.
    std::optional<std::string> LoadText(std::string_view name) const;
    // Full path of an asset file, or empty when none of the folders holds it.
    std::string Find(std::string_view fileName) const;

private:
    std::vector<std::string> paths_;
};

}  // namespace engine
