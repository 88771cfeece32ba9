// Loading the room's dialog file into the controller's ROOM_DIALOG.
#include <filesystem>
#include <system_error>

#include "content/reader.h"
#include "controller/fatal.h"
#include "controller/state.h"
#include "dialog/dialog_internal.h"
#include "platform/log.h"

namespace gloam {
namespace {

constexpr const char* DIALOG_FOLDER = "dialogs";
constexpr const char* PARSER_ERROR = "ERROR 249: Parser error";

// "dialogs/<name>", with ".r" appended unless the name already holds it, in the platform's form.
std::string dialog_file(const std::string& name) {
  std::string file = name;
  if (file.find(".r") == std::string::npos) file += ".r";
  return (std::filesystem::path(DIALOG_FOLDER) / file).string();
}

}  // namespace

void dialog_load(const std::string& name) {
  ControllerState* c = controller();
  if (!c) return;
  // A name comes from content: it must not reach outside the dialogs folder.
  if (!content_name_safe(name)) {
    platform::log_line("dialog file [" + name + "] invalid name");
    return;
  }
  const std::string file = dialog_file(name);
  std::error_code ec;
  if (!std::filesystem::exists(content_path(file), ec)) {
    platform::log_line("dialog file [" + file + "] no found");
    return;
  }
  c->ROOM_DIALOG_loaded = JSON(file, c->ROOM_DIALOG);
  if (c->ROOM_DIALOG_loaded) return;
  c->ROOM_DIALOG = Tree(-1);
  fatal_error(PARSER_ERROR);
}

}  // namespace gloam
