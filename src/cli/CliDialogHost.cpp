/*
 * Answers the listing run's questions, errors and prompts on a terminal: every text goes to
 * standard error and every answer is read from standard input, one line at a time, through
 * readLine. When the host is not interactive, showQuestion returns the preset reply for the
 * question's mode and prints what it decided, and the other methods fall back to fixed answers.
 * The constructor sets the presets, and parseAnswerOption or parseExistsAnswer can override them.
 * They must run before the first question, because showQuestion reads the presets only when a
 * question comes up.
 */
#include "CliDialogHost.h"

#include "Say.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <vector>

namespace qv::cli {

// Help lines for the options that parseAnswerOption accepts. The --forty-as and --crosslink
// defaults named here are the results the constructor presets: result 1 with choice 1, and result
// 2.
const char* const kAnswerOptionsHelp =
    "  --ext PATTERN      accept other extensions: *.D64 (none, the default), *.*D64, *.D64*,\n"
    "                     *.*D64* or *.*\n"
    "  --forty-as TYPE    an undetected 40-track image is listed as original (the default),\n"
    "                     speeddos, dolphindos or prologicdos, or skipped (skip)\n"
    "  --crosslink WHAT   a crosslinked directory: list (once more), abort (the image, the\n"
    "                     default) or cancel (the whole run)\n"
    "  --batch            never ask on the terminal; use the answers above\n";

// Prompts are written to standard error and answers are read from standard input, so both must be
// terminals to ask questions. Redirecting either one makes every question answer from its preset.
CliDialogHost::CliDialogHost() : interactive_(isatty(STDIN_FILENO) && isatty(STDERR_FILENO)) {
    presetAnswer(QuestionMode::WrongExtension, 1, 0);
    presetAnswer(QuestionMode::UnsupportedSize, 1, 0);
    presetAnswer(QuestionMode::ExtendedBam, 1, 1);
    presetAnswer(QuestionMode::Crosslink, 2, 0);
    presetAnswer(QuestionMode::NameExists, 2, 0);
    presetAnswer(QuestionMode::AutoRename, 2, 0);
    // Only OldSettingsFile passes dontAsk explicitly; the other modes take the declared default.
    presetAnswer(QuestionMode::OldSettingsFile, 2, 0, false);
}

// Replaces any earlier preset for the mode. logFile is always false in a preset, so the log box is
// never ticked in a batch reply.
void CliDialogHost::presetAnswer(QuestionMode mode, int result, int choice, bool dontAsk) {
    presets_[mode] = QuestionReply{result, choice, false, dontAsk};
}

// Returns nullopt at end of input or on a read error; callers treat that as a cancel or keep their
// default. The newline is not part of the returned line.
std::optional<std::string> CliDialogHost::readLine(const std::string& prompt) {
    say(stderr, "%s", Lines{prompt});
    // Flushed so the prompt is on screen before getline blocks.
    std::fflush(stderr);
    std::string line;
    if (!std::getline(std::cin, line))
        return std::nullopt;
    return line;
}

QuestionReply CliDialogHost::showQuestion(const QuestionRequest& r) {
    const QuestionSpec& form = *r.form;
    if (!interactive_) {
        // Say what was decided, so a batch run leaves a trace of every question.
        const QuestionReply reply = presets_[form.mode];
        // Shown when no button of the form carries the preset result.
        std::string answer = "Escape";
        for (const DialogButton& b : form.buttons) {
            if (b.result == reply.result)
                answer = b.text;
        }
        // Extension choices are 0-based, so choice 2 names the third pattern. Radio choices are
        // 1-based, hence choice - 1 below.
        if (!form.extensions.empty() && reply.result == answer::Go) {
            answer += " (" + form.extensions[static_cast<std::size_t>(reply.choice)] + ")";
        }
        if (!form.radioLabels.empty() && reply.result == answer::Go) {
            answer += " (" + form.radioLabels[static_cast<std::size_t>(reply.choice - 1)] + ")";
        }
        if (!quiet_) {
            say(stderr, "%s %s: %s -> %s\n", form.caption.c_str(), r.path.c_str(),
                r.message.c_str(), answer.c_str());
        }
        return reply;
    }
    say(stderr, "\n%s\n  %s\n  %s\n", form.caption.c_str(), r.path.c_str(), r.message.c_str());
    // result, logFile and dontAsk keep their default values unless a step below sets them. End of
    // input at the button prompt returns this reply as it stands.
    QuestionReply reply;
    reply.choice = r.preset.choice;
    if (!form.extensions.empty()) {
        for (std::size_t i = 0; i < form.extensions.size(); ++i) {
            say(stderr, "    %zu) %s\n", i + 1, form.extensions[i].c_str());
        }
        const auto line = readLine("  extensions to process [1]: ");
        if (line && !line->empty())
            reply.choice = std::atoi(line->c_str()) - 1;
        if (reply.choice < 0 || reply.choice >= static_cast<int>(form.extensions.size())) {
            reply.choice = 0;
        }
    }
    if (!form.radioLabels.empty()) {
        for (std::size_t i = 0; i < form.radioLabels.size(); ++i) {
            say(stderr, "    %zu) %s\n", i + 1, form.radioLabels[i].c_str());
        }
        const auto line = readLine("  handle this image as [1]: ");
        // An empty line, end of input or a number outside 1..4 gives 1. When the form also has
        // extensions, this overwrites the extension choice made above.
        reply.choice = line && !line->empty() ? std::atoi(line->c_str()) : 1;
        if (reply.choice < 1 || reply.choice > 4)
            reply.choice = 1;
    }
    if (form.hasLogBox) {
        const auto line =
            readLine("  log the image in \"Unsupported_Filesize_D64Images.log\"? [y/N]: ");
        // Only an answer starting with y or Y ticks the box; anything else, an empty line or end
        // of input leaves it off.
        reply.logFile = line && !line->empty() && (line->front() == 'y' || line->front() == 'Y');
    }
    std::string buttons;
    for (std::size_t i = 0; i < form.buttons.size(); ++i) {
        buttons += "  " + std::to_string(i + 1) + ") " + form.buttons[i].text;
    }
    say(stderr, "%s\n", buttons.c_str());
    const auto line = readLine("  choice [1]: ");
    if (!line)
        return reply;  // end of input: like Escape
    // Text reads as 0, and a negative number becomes a huge size_t, so both fail the range check
    // and pick the first button, as an empty line does.
    std::size_t pick = line->empty() ? 1 : static_cast<std::size_t>(std::atoi(line->c_str()));
    if (pick < 1 || pick > form.buttons.size())
        pick = 1;
    // The reply carries the button's result, not its position.
    reply.result = form.buttons[pick - 1].result;
    if (form.hasDontAskBox) {
        const auto again = readLine("  don't ask me again during this session? [y/N]: ");
        reply.dontAsk =
            again && !again->empty() && (again->front() == 'y' || again->front() == 'Y');
    }
    return reply;
}

int CliDialogHost::showError(const ErrorLayout& layout) {
    say(stderr, "%s\n", layout.caption.c_str());
    if (!layout.line1.empty())
        say(stderr, "  %s\n", layout.line1.c_str());
    if (layout.showLine2 && !layout.line2.empty()) {
        say(stderr, "  %s\n", layout.line2.c_str());
    }
    say(stderr, "  %s\n", Lines{layout.message});
    // With a single button there is nothing to choose, so even an interactive terminal is not
    // asked.
    if (layout.buttons.size() == 1 || !interactive_) {
        // Batch: the default button (the safe answer).
        for (const ErrorButton& b : layout.buttons) {
            if (b.isDefault)
                return b.result;
        }
        // Returned when no button is marked default.
        return 2;
    }
    std::string buttons;
    for (std::size_t i = 0; i < layout.buttons.size(); ++i) {
        buttons += "  " + std::to_string(i + 1) + ") " + layout.buttons[i].text;
    }
    say(stderr, "%s\n", buttons.c_str());
    const auto line = readLine("  choice: ");
    // Empty input, end of input and a number outside 1..size all return 2, the same value as when
    // no default button exists.
    if (!line || line->empty())
        return 2;
    const std::size_t pick = static_cast<std::size_t>(std::atoi(line->c_str()));
    return pick >= 1 && pick <= layout.buttons.size() ? layout.buttons[pick - 1].result : 2;
}

void CliDialogHost::showMessage(const std::string& text) {
    if (!quiet_)
        say(stderr, "%s\n", Lines{text});
}

// Batch mode answers No. Interactive input is judged by its first character only, so "nope" is No
// and anything starting with neither y nor n is Cancel.
MessageAnswer CliDialogHost::askYesNoCancel(const std::string& caption, const std::string& text) {
    say(stderr, "%s\n%s\n", caption.c_str(), Lines{text});
    if (!interactive_)
        return MessageAnswer::No;
    const auto line = readLine("  [y]es, [n]o, [c]ancel: ");
    if (!line || line->empty())
        return MessageAnswer::Cancel;
    if (line->front() == 'y' || line->front() == 'Y')
        return MessageAnswer::Yes;
    if (line->front() == 'n' || line->front() == 'N')
        return MessageAnswer::No;
    return MessageAnswer::Cancel;
}

// Only a line starting with o or O confirms; batch mode and end of input return false.
bool CliDialogHost::askOkCancel(const std::string& caption, const std::string& text) {
    say(stderr, "%s\n%s\n", caption.c_str(), Lines{text});
    if (!interactive_)
        return false;
    const auto line = readLine("  [o]k, [c]ancel: ");
    return line && !line->empty() && (line->front() == 'o' || line->front() == 'O');
}

// The bracketed folder and name are only shown. An empty line cancels rather than accepting them,
// and a typed line is returned unchanged, not joined to the folder.
std::optional<std::string> CliDialogHost::askSaveFile(const SaveFileRequest& request) {
    if (!interactive_)
        return std::nullopt;
    const auto line = readLine(request.caption + " (empty to cancel) [" + request.folder +
                               request.proposedName + "]: ");
    if (!line)
        return std::nullopt;
    if (line->empty())
        return std::nullopt;
    return *line;
}

std::optional<std::string> CliDialogHost::askText(const std::string& caption,
                                                  const std::string& prompt,
                                                  const std::string& preset) {
    if (!interactive_)
        return std::nullopt;
    const auto line = readLine(caption + ": " + prompt + " [" + preset + "]: ");
    if (!line)
        return std::nullopt;
    // Unlike askSaveFile, an empty line accepts the preset; only end of input or batch mode yield
    // nullopt.
    return line->empty() ? preset : *line;
}

// Returns true whenever args[i] is one of the four answer options, even when its value is bad;
// error is then set and the caller must check it. When a value follows, i is left on that value so
// the caller's loop steps past both.
bool parseAnswerOption(const std::vector<std::string>& args, std::size_t& i, CliDialogHost& host,
                       std::string& error) {
    const std::string& a = args[i];
    if (a == "--batch") {
        host.setInteractive(false);
        return true;
    }
    if (a != "--ext" && a != "--forty-as" && a != "--crosslink")
        return false;
    // i is not advanced here, so the option itself is the last argument consumed.
    if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return true;
    }
    const std::string v = args[++i];
    if (a == "--ext") {
        // The value must equal one of the wrong-extension question's patterns exactly, and its
        // position becomes the 0-based choice: the second pattern gives choice 1.
        const auto& patterns = questionSpec(QuestionMode::WrongExtension).extensions;
        for (std::size_t p = 0; p < patterns.size(); ++p) {
            if (v == patterns[p]) {
                host.presetAnswer(QuestionMode::WrongExtension, 1, static_cast<int>(p));
                return true;
            }
        }
        error = "--ext takes one of *.D64 *.*D64 *.D64* *.*D64* *.*";
    } else if (a == "--forty-as") {
        // The four names map to radio choices 1..4 in this order, matching showQuestion's 1-based
        // radio numbering; dolphindos gives choice 3.
        const char* const names[] = {"original", "speeddos", "dolphindos", "prologicdos"};
        for (int t = 0; t < 4; ++t) {
            if (v == names[t]) {
                host.presetAnswer(QuestionMode::ExtendedBam, 1, t + 1);
                return true;
            }
        }
        // skip answers with result 2 instead of picking a variant.
        if (v == "skip") {
            host.presetAnswer(QuestionMode::ExtendedBam, 2, 1);
            return true;
        }
        error = "--forty-as takes original, speeddos, dolphindos, prologicdos or skip";
    } else {
        // list, abort and cancel give results 1, 2 and 3; only cancel sets dontAsk false.
        if (v == "list" || v == "abort" || v == "cancel") {
            host.presetAnswer(QuestionMode::Crosslink,
                              v == "list"    ? 1
                              : v == "abort" ? 2
                                             : 3,
                              0, v != "cancel");
            return true;
        }
        error = "--crosslink takes list, abort or cancel";
    }
    return true;
}

// Touches only the AutoRename preset, with the declared default choice and dontAsk. Any other
// value returns false and leaves the presets unchanged.
bool parseExistsAnswer(const std::string& value, CliDialogHost& host) {
    if (value == "rename") {
        host.presetAnswer(QuestionMode::AutoRename, 6);
    } else if (value == "overwrite") {
        host.presetAnswer(QuestionMode::AutoRename, 1);
    } else if (value == "skip") {
        host.presetAnswer(QuestionMode::AutoRename, 2);
    } else {
        return false;
    }
    return true;
}

}  // namespace qv::cli
