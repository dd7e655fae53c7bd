// The lexical layer of the definition texts: tokens are "@" keywords, bare
// words, numbers and double-quoted strings between the separators; "//" at
// the start of a token comments out the rest of its line. Subclasses parse
// the keywords; this class loads the file, hands out tokens with one token of
// push-back, and formats error lines that name the loader, file and line.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Splits one token off a text that ends in two zero bytes, writing a zero
// byte behind it. A non-null start restarts at start; null continues from
// *position. Null when the text is exhausted. A token in double quotes may
// hold separators; without its closing quote it runs to the end of the text.
char* SplitToken(char* start, const char* separators, char** position);

class CTextLoader {
public:
    explicit CTextLoader(const char* className);
    CTextLoader(const CTextLoader&) = delete;
    CTextLoader& operator=(const CTextLoader&) = delete;

    // Writes one finished error line to the program log.
    virtual void ReportError(const char* line);
    virtual const char* GetSeparators() const;
    // These look at the token's first bytes only; a null token is none of them.
    virtual bool IsComment(const char* token) const;
    virtual bool IsKeyword(const char* token) const;
    // A digit, '+' or '-' (integers are read with atoi).
    virtual bool IsNumberStart(const char* token) const;
    // IsNumberStart or '.' (reals are read with atof).
    virtual bool IsNumberChar(const char* token) const;
    // Parses the whole text from its first token (null for an empty text).
    virtual bool ParseKeyword(char* firstToken) = 0;
    virtual ~CTextLoader();
    // Reads the file (disk or archive) and parses it; false for a file that
    // cannot be read or is empty, which is not parsed.
    virtual bool Load(const char* path);

    bool ParseText(const char* bytes, size_t length);
    // Starts splitting the text (length bytes followed by two zero bytes)
    // and returns its first token.
    char* SetText(char* text, size_t length);
    char* NextToken();
    // The next NextToken returns the current token again (once).
    int UngetToken();

    const std::string& ClassName() const { return m_className; }
    const std::string& FilePath() const { return m_filePath; }
    // The 1-based line of the current token; past the text, the line after
    // the last line break.
    int CurrentLine() const;

private:
    char* SkipComments(char* token);
    // The offset where the line after the one holding `offset` starts, or
    // npos when that line is the last.
    size_t NextLineStart(size_t offset);

    std::string m_className;
    std::string m_filePath = "*";
    // An untouched copy of the text (with its two zero bytes) for finding
    // line starts: the splitter writes zeros into the working text.
    std::vector<char> m_textCopy;
    char* m_workingText = nullptr;
    char* m_token = nullptr;
    int m_unget = 0;
    char* m_scanPosition = nullptr;
    // Start of the line that held the last comment.
    size_t m_commentLine = 0;
};

// Formats "CLASS: error: file(PATH): line(N): MESSAGE" and reports it. The
// message is cut to 4,095 characters and the line to 8,191.
void ReportLoadError(CTextLoader* loader, const char* format, ...) __attribute__((format(printf, 2, 3)));
