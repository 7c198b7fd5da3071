// A picture per family (--svg-dir): one file per family named safely, each
// the very picture --svg --svg-family draws of that family, restricted by
// --svg-families, the same for every number of threads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "e2e/run_binary.h"
#include "output/svg/SvgFolderWriter.h"

namespace {

namespace fs = std::filesystem;

// A families run whose family names need making safe as file names.
struct AwkwardFamilies {
    AwkwardFamilies() : dir(makeTempDir())
    {
        std::ofstream(dir + "/species.nwk") << "((HUMAN:1,(MOUSE:0.5,RAT:0.5):0.5):1,(CHICK:1,FINCH:1):1);\n";
        std::ofstream list(dir + "/families.txt");
        list << "[FAMILIES]\n";
        const char* trees[] = {"((HUMAN,MOUSE),(CHICK,FINCH));", "((HUMAN,HUMAN),(RAT,CHICK));",
                               "(((MOUSE,RAT),HUMAN),FINCH);", "((HUMAN,CHICK),(MOUSE,FINCH));"};
        for (size_t k = 0; k < names.size(); ++k) {
            const std::string file = "tree" + std::to_string(k) + ".nwk";
            std::ofstream(dir + "/" + file) << trees[k] << "\n";
            list << "- " << names[k] << "\nstarting_gene_tree = " << file << "\n";
        }
    }
    ~AwkwardFamilies() { fs::remove_all(dir); }

    RunResult run(std::vector<std::string> args) const
    {
        for (const char* word : {"-q", "-s", "--seed", "2", "--species"}) args.push_back(word);
        args.push_back(dir + "/species.nwk");
        args.push_back("--families");
        args.push_back(dir + "/families.txt");
        return runDtlrec(args);
    }

    std::string dir;
    std::vector<std::string> names{"fam/1", "Fam 2", "fam_2", ".fam"};
};

std::set<std::string> filesIn(const std::string& dir)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

TEST(SvgFolder, SafeFileNames)
{
    for (const auto& [name, safe] : std::vector<std::pair<std::string, std::string>>{
             {"fam_1", "fam_1"}, {"a/b\\c", "a_b_c"}, {"../x", "_.._x"}, {"", "_"}, {"é", "__"}, {"A.b-c", "A.b-c"}})
        EXPECT_EQ(safeFileName(name), safe) << name;
}

TEST(SvgFolder, OnePicturePerFamilyAsTheOneFamilyPicture)
{
    const AwkwardFamilies families;
    const std::string out = families.dir + "/pictures/nested";
    const RunResult run = families.run({"--svg-dir", out});
    ASSERT_EQ(run.status, 0) << run.err;
    // "Fam 2" and "fam_2" differ only in a byte made safe and in case.
    EXPECT_EQ(filesIn(out), (std::set<std::string>{"fam_1.svg", "Fam_2.svg", "fam_2-2.svg", "_.fam.svg"}));
    const std::vector<std::string> files{"fam_1.svg", "Fam_2.svg", "fam_2-2.svg", "_.fam.svg"};
    for (size_t k = 0; k < files.size(); ++k) {
        SCOPED_TRACE(families.names[k]);
        const RunResult one = families.run({"--svg", families.dir + "/one.svg", "--svg-family", families.names[k]});
        ASSERT_EQ(one.status, 0) << one.err;
        EXPECT_EQ(readFile(out + "/" + files[k]), readFile(families.dir + "/one.svg"));
    }
}

TEST(SvgFolder, ChosenFamiliesAndEveryNumberOfThreads)
{
    const AwkwardFamilies families;
    const RunResult run = families.run({"--svg-dir", families.dir + "/some", "--svg-families", "Fam 2,3,nothing"});
    ASSERT_EQ(run.status, 0) << run.err;
    // Number 3 is the family "fam_2"; its name is taken, but for the case, by "Fam 2".
    EXPECT_EQ(filesIn(families.dir + "/some"), (std::set<std::string>{"Fam_2.svg", "fam_2-2.svg"}));
    EXPECT_EQ(run.err, "WARNING: --svg-families nothing: no family of that name\n");
    for (const char* threads : {"1", "3"}) {
        const std::string out = families.dir + "/threads" + threads;
        ASSERT_EQ(families.run({"--threads", threads, "--svg-dir", out}).status, 0);
        for (const std::string& file : filesIn(out))
            EXPECT_EQ(readFile(out + "/" + file), readFile(families.dir + "/threads1/" + file)) << file;
    }
}

TEST(SvgFolder, Errors)
{
    const AwkwardFamilies families;
    std::ofstream(families.dir + "/plain") << "a file\n";
    EXPECT_EQ(families.run({"--svg-dir", families.dir + "/plain"}).err,
              "ERROR: Output folder " + families.dir + "/plain not created\n");
    EXPECT_EQ(families.run({"--svg-families", "fam/1"}).err, "ERROR: option --svg-families needs --svg-dir\n");
}

// The run reads no file the folder's pictures could write over: an input
// named like a picture in the folder, or a picture that links to an input.
TEST(SvgFolder, HoldsNoInput)
{
    const AwkwardFamilies families;
    const std::string pictures = families.dir + "/pictures";
    fs::create_directory(pictures);
    const std::string input = pictures + "/in.svg", tree = families.dir + "/tree0.nwk";
    std::ofstream(input) << "(a,b);\n(a,b);\n";
    fs::create_symlink(tree, pictures + "/link.svg");
    EXPECT_EQ(runDtlrec({"-q", "-i", input, "--svg-dir", pictures}).err,
              "ERROR: output file " + input + " is the input file " + input + "\n");
    EXPECT_EQ(families.run({"--svg-dir", pictures}).err,
              "ERROR: output file " + pictures + "/link.svg is the input file " + tree + "\n");
    EXPECT_EQ(readFile(input), "(a,b);\n(a,b);\n");
    // Any other file of the folder may be read.
    fs::remove(pictures + "/link.svg");
    fs::rename(input, pictures + "/in.txt");
    const RunResult other = runDtlrec({"-q", "-i", pictures + "/in.txt", "--svg-dir", pictures});
    EXPECT_EQ(other.status, 0) << other.err;
    EXPECT_EQ(filesIn(pictures), (std::set<std::string>{"in.txt", "1.svg"}));
}

}  // namespace
