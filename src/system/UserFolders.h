#pragma once
// The user's own folders for configuration and cache, as the XDG rules name them: the
// variable when it holds an absolute path (a relative one is ignored, as the rules say: it
// would lead somewhere else from every folder), else a folder in the home folder. Nothing
// here makes a folder.

#include <QString>
#include <expected>

namespace vorin {

// $XDG_CONFIG_HOME, else $HOME/.config; or why there is none, in words that name both
// variables ("neither XDG_CONFIG_HOME nor HOME is set to an absolute path").
std::expected<QString, QString> UserConfigFolder();
// $XDG_CACHE_HOME, else $HOME/.cache.
std::expected<QString, QString> UserCacheFolder();

}  // namespace vorin
