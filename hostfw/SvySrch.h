#pragma once

#include "hostfw/HostTypes.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

// The host's part search: the parts of the current part system whose program passes
// the code test, at most limit of them, in address order. SvySrchExtract takes all of
// them; SvySrchSelectList shows them in a list and takes the ones the user picks
// (none when the list is cancelled). A search that finds no part says so.
using SvyCodeTest = int (*)(DWORD address, WORD programNo, const short* programList);
HOSTFW_API std::vector<DWORD> SvySrchExtract(QWidget* owner, SvyCodeTest test,
                                             const short* programList, int limit, void* a, void* b);
HOSTFW_API std::vector<DWORD> SvySrchSelectList(QWidget* owner, SvyCodeTest test,
                                                const short* programList, int limit, void* a,
                                                void* b);

// Why the list being filled would not take a part the code test passed (its grade, say);
// empty when it would.
using SvySrchRefusal = std::function<std::string(DWORD address)>;
// The same searches offering only the parts refusal leaves; a search that finds none
// says so with the reasons of the first parts it left out.
HOSTFW_API std::vector<DWORD> SvySrchExtract(QWidget* owner, SvyCodeTest test, const short* programList, int limit,
                                             const SvySrchRefusal& refusal);
HOSTFW_API std::vector<DWORD> SvySrchSelectList(QWidget* owner, SvyCodeTest test, const short* programList,
                                                int limit, const SvySrchRefusal& refusal);
// A message of the part search: the head line, then the reasons of the first refused
// parts, one a line, and how many more there were (of total).
HOSTFW_API std::string SvySrchReasons(const std::string& head, const std::vector<std::string>& reasons,
                                      std::size_t total);

// One part the select list offers, as its row shows it.
struct SvySrchPart {
    DWORD address = 0;
    WORD program = 0;
    std::string programName;
    std::string name;
};
// Answers the select list instead of a person (scripts, tests): the addresses picked,
// nullopt for a cancelled list. Empty: the list is shown (without a Qt application
// every offered part is taken).
using SvySrchPickHook = std::function<std::optional<std::vector<DWORD>>(const std::vector<SvySrchPart>& offered)>;
HOSTFW_API void SetSvySrchPickHook(SvySrchPickHook hook);

inline constexpr const char* kSvySrchCaption = "パート検索";
inline constexpr const char* kSvySrchNothingFound = "この一覧に指定できるパートは見つかりませんでした。";
// How many refused parts a search message names before it counts the rest.
inline constexpr std::size_t kSvySrchReasonsShown = 5;
