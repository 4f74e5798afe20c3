#pragma once
// A fresh persistent data folder per test, set as the application's, removed afterwards; the
// profile object is forgotten so each test starts as a new process would.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/core/Application.h"
#include "platform/core/Random.h"
#include "profile/PlayerData.h"

namespace qmx::test {

class TempDataDir {
public:
    TempDataDir() {
        static int s_Counter = 0;
        path = (std::filesystem::temp_directory_path() /
                ("qmx-test-" + std::to_string(::getpid()) + "-" + std::to_string(++s_Counter)))
                   .string();
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        m_PreviousPath = Application::persistentDataPath;
        Application::persistentDataPath = path;
        PlayerData::ResetForTests();
        Random::InitState(1234);
    }
    ~TempDataDir() {
        PlayerData::WaitForSaves();
        PlayerData::ResetForTests();
        Application::persistentDataPath = m_PreviousPath;
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string File(const std::string& name) const { return path + "/" + name; }
    std::string SavePath() const { return File("save.bin"); }
    bool Exists(const std::string& name) const {
        PlayerData::WaitForSaves();
        return std::filesystem::exists(File(name));
    }

    // What is on the disk once the saves handed to the writer thread so far are written (their
    // failures logged, their successes reported).
    std::vector<uint8_t> ReadBytes(const std::string& name = "save.bin") const {
        PlayerData::WaitForSaves();
        std::ifstream in(File(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Lands after the saves handed to the writer thread so far.
    void WriteBytes(const std::vector<uint8_t>& bytes, const std::string& name = "save.bin") const {
        PlayerData::WaitForSaves();
        std::ofstream out(File(name), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }

    std::string path;

private:
    std::string m_PreviousPath;
};

}  // namespace qmx::test
