#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "host/Dialogs.h"

namespace qv::app {

// Passes every question, error, message and box on to another host, running a hook
// first: the window behind them can then show what they are about (the main window
// shows the path of the image a run has reached, which it otherwise puts up only a
// few times a second).
class HookedDialogHost : public DialogHost {
  public:
    HookedDialogHost(DialogHost& host, std::function<void()> before)
        : host_(host), before_(std::move(before)) {}

    QuestionReply showQuestion(const QuestionRequest& request) override {
        before_();
        return host_.showQuestion(request);
    }
    int showError(const ErrorLayout& layout) override {
        before_();
        return host_.showError(layout);
    }
    void showMessage(const std::string& text) override {
        before_();
        host_.showMessage(text);
    }
    MessageAnswer askYesNoCancel(const std::string& caption, const std::string& text) override {
        before_();
        return host_.askYesNoCancel(caption, text);
    }
    bool askOkCancel(const std::string& caption, const std::string& text) override {
        before_();
        return host_.askOkCancel(caption, text);
    }
    bool askYesNo(const std::string& caption, const std::string& text, MessageIcon icon) override {
        before_();
        return host_.askYesNo(caption, text, icon);
    }
    std::optional<std::string> askSaveFile(const SaveFileRequest& request) override {
        before_();
        return host_.askSaveFile(request);
    }
    std::optional<std::string> askText(const std::string& caption, const std::string& prompt,
                                       const std::string& preset) override {
        before_();
        return host_.askText(caption, prompt, preset);
    }

  private:
    DialogHost& host_;
    std::function<void()> before_;
};

}  // namespace qv::app
