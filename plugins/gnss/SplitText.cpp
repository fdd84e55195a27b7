#include "plugins/gnss/SplitText.h"

#include "hostfw/FormLayout.h"
#include "platform/Cp932.h"

#include <limits>

namespace mod04827 {

bool SplitText(std::string& source, std::string& tail, std::size_t width)
{
    if (tessara::Cp932Length(source) <= width) return false;
    std::string head = tessara::CutToCp932Bytes(source, width);
    tail = source.substr(head.size());
    source = std::move(head);
    return true;
}

std::vector<std::string> CutFormLines(std::string text, std::size_t firstWidth, std::size_t laterWidth, int cuts)
{
    if (cuts <= 0 || tessara::Cp932Length(text) <= firstWidth) return {std::move(text)};
    // The lines break where the forms break theirs (no line opens with 。」、）, no
    // lone last character), each within its cut width; the line after the last cut
    // takes the rest.
    const auto width = [&](int line) {
        if (line >= cuts) return std::numeric_limits<double>::infinity();
        return static_cast<double>(line == 0 ? firstWidth : laterWidth);
    };
    const auto bytes = [](const QString& line) { return static_cast<double>(tessara::Cp932Length(line.toStdString())); };
    std::vector<std::string> lines;
    for (const QString& line : FormLayout::BreakLine(QString::fromStdString(text), width, bytes))
        lines.push_back(line.toStdString());
    if (lines.empty()) lines.emplace_back();
    return lines;
}

}  // namespace mod04827
