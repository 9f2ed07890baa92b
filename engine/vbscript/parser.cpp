/*
 * Builds a Program from script source by recursive descent over the token list. Parse tokenises
 * the text, and the Parser's ParseProgram loop sends each statement to Option handling, a
 * procedure definition or ParseStatement; blocks, Ifs, loops and Select nest through ParseBlock.
 * The parser keeps shared state: the token cursor, the scope that declarations go into (the
 * globals or the procedure being parsed), counts of open Do and For loops that decide which Exit
 * forms are allowed, a count of open one-line Ifs that makes Else and End If end statements, and
 * notes on the last parenthesised group of a name chain. Those notes let a name statement tell
 * Foo(x) apart from Foo (x) + 1, 2. Expressions are built level by level from loosest to tightest,
 * and each expression node's height is checked as it is made. Every error is thrown as a
 * CompileError carrying a line and column, which ends the parse.
 */
#include "engine/vbscript/parser.h"

#include <initializer_list>
#include <type_traits>

#include "engine/vbscript/coercion.h"
#include "engine/vbscript/context.h"
#include "engine/vbscript/errors.h"
#include "engine/vbscript/expressions.h"
#include "engine/vbscript/lexer.h"
#include "engine/vbscript/statements.h"

namespace vbscript {

namespace {

// Far above any real expression's, far below what the stack allows.
constexpr int kMaxExpressionHeight = 400;

// One instance parses one token list, moving a single cursor forward (rewinding it only in
// ParseNameStatement) and writing declarations, procedures and global statements straight into the
// Program it was given.
class Parser {
 public:
  // Declarations start in the program's globals. The stack limit is read once here, and CheckStack
  // compares against it at every nested statement and expression.
  Parser(std::vector<Token> tokens, Program& program)
      : tokens_(std::move(tokens)), program_(program), scope_(&program.globals), stackLimit_(StackLimit()) {}

  // Option is handled only in this top-level loop. Inside a block it reaches ParseStatement, which
  // has no case for it and fails with kExpectedStatement. A statement that yields nullptr (Const,
  // Stop, Dim without arrays) adds nothing to the body.
  void ParseProgram() {
    for (;;) {
      SkipSeparators();
      if (At(TokenKind::End)) return;
      if (AtKeyword(Keyword::Option)) {
        ParseOption();
      } else if (StartsProcedure()) {
        ParseProcedure();
      } else if (StmtPtr statement = ParseStatement()) {
        program_.body.push_back(std::move(statement));
      }
      // This also runs after a procedure, so End Sub or End Function must be followed by a
      // newline, a colon or the end of input.
      ExpectStatementEnd();
    }
  }

 private:
  // Tokens.

  const Token& Peek(std::size_t ahead = 0) const {
    // Reading past the end gives the last token rather than indexing out of range, so tokens_ must
    // never be empty.
    const std::size_t at = index_ + ahead;
    return at < tokens_.size() ? tokens_[at] : tokens_.back();
  }
  bool At(TokenKind kind) const { return Peek().kind == kind; }
  bool AtKeyword(Keyword keyword, std::size_t ahead = 0) const {
    return Peek(ahead).kind == TokenKind::Keyword && Peek(ahead).keyword == keyword;
  }
  bool AtWord(const wchar_t* lower) const { return At(TokenKind::Identifier) && Peek().lower == lower; }
  const Token& Take() {
    const Token& token = Peek();
    // The cursor never moves past the last token, so repeated Takes at the end keep returning that
    // token and the loops that test for End still see it.
    if (index_ < tokens_.size() - 1) ++index_;
    return token;
  }
  bool TakeIf(TokenKind kind) {
    if (!At(kind)) return false;
    Take();
    return true;
  }
  bool TakeKeyword(Keyword keyword) {
    if (!AtKeyword(keyword)) return false;
    Take();
    return true;
  }
  // The position reported is that of the token the parser is looking at, not of the statement that
  // started the error.
  [[noreturn]] void Fail(std::int32_t number) const { throw CompileError{number, Peek().line, Peek().column}; }
  void Expect(TokenKind kind, std::int32_t number) {
    if (!TakeIf(kind)) Fail(number);
  }
  void ExpectKeyword(Keyword keyword, std::int32_t number) {
    if (!TakeKeyword(keyword)) Fail(number);
  }
  // A keyword that closes what a statement stands in, right after the statement: End Sub or
  // End Function after a procedure's last statement, Else and End If in a one-line If.
  bool AtClosingKeyword() const {
    // This only applies inside a procedure. In global code End Sub is not a closing keyword, so a
    // statement that runs into it fails to end.
    if (procedure_ != nullptr && AtKeyword(Keyword::End) &&
        (AtKeyword(Keyword::Sub, 1) || AtKeyword(Keyword::Function, 1))) {
      return true;
    }
    // The count is above zero only while a one-line If's lines are being parsed. ParseBlock resets
    // it, so Else inside a multi-line block nested in such an If is not mistaken for the If's own
    // Else.
    return singleLine_ > 0 && (AtKeyword(Keyword::Else) || AtEndIf());
  }
  bool AtEndIf() const { return AtKeyword(Keyword::End) && AtKeyword(Keyword::If, 1); }
  bool AtStatementEnd() const {
    return At(TokenKind::NewLine) || At(TokenKind::Colon) || At(TokenKind::End) || AtClosingKeyword();
  }
  void SkipSeparators() {
    while (At(TokenKind::NewLine) || At(TokenKind::Colon)) Take();
  }
  void ExpectStatementEnd() {
    // A closing keyword is left for the construct that owns it to take. While a one-line If is
    // open, a newline is also left in place for whatever encloses the If.
    if (AtClosingKeyword() || (singleLine_ > 0 && At(TokenKind::NewLine))) return;
    if (!AtStatementEnd()) Fail(err::kExpectedEndOfStatement);
    // End is never taken, so every enclosing loop still sees the end of input.
    if (!At(TokenKind::End)) Take();
  }
  // The address of a local stands for the current stack depth. Once it falls below the limit,
  // nesting has gone deeper than allowed and parsing stops with kOutOfStackSpace.
  void CheckStack() const {
    char here;
    if (&here < stackLimit_) Fail(err::kOutOfStackSpace);
  }
  Position Here() const { return Position{Peek().line, Peek().column}; }
  // Names that are keywords everywhere else stand as member names after a dot.
  bool AtName() const { return At(TokenKind::Identifier) || At(TokenKind::Keyword); }

  // Every node gets the position it is built at. Expression nodes are also measured at once, so a
  // tree that is too tall is refused as soon as its top is built.
  template <class Node, class... Args>
  std::unique_ptr<Node> Make(Position position, Args&&... args) {
    auto node = std::make_unique<Node>(std::forward<Args>(args)...);
    node->position = position;
    if constexpr (std::is_base_of_v<Expr, Node>) Measure(*node);
    return node;
  }

  // Sets the node's height from its children's; a tree taller than any script needs is
  // refused before it can exhaust the stack of whatever recurses over it.
  void Measure(Expr& node) const {
    // One level above the tallest child. For example, if the children reach 399 the node is 400
    // and passes, but a node one level above it throws.
    node.height = node.ChildrenHeight() + 1;
    if (node.height > kMaxExpressionHeight) {
      // This reports the node's own position rather than the current token's, because the node may
      // have been finished tokens later.
      throw CompileError{err::kOutOfStackSpace, node.position.line, node.position.column};
    }
  }

  // Declarations.

  void Declare(const Token& name, Scope::Slot slot = {}) {
    if (procedure_ == nullptr && program_.procedureNames.count(name.lower)) {
      throw CompileError{err::kNameRedefined, name.line, name.column};
    }
    const std::int32_t index = scope_->Declare(name.lower, name.text);
    if (index < 0) throw CompileError{err::kNameRedefined, name.line, name.column};
    slot.name = name.text;
    scope_->slots[static_cast<std::size_t>(index)] = std::move(slot);
  }

  // Only identifiers are accepted here. Keywords are allowed as names only after a dot, through
  // AtName.
  const Token& ExpectName() {
    if (!At(TokenKind::Identifier)) Fail(err::kExpectedIdentifier);
    return Take();
  }

  // Option must be followed by the word Explicit. Any other word is a syntax error, and the only
  // effect is to set the program's flag.
  void ParseOption() {
    Take();
    if (!AtWord(L"explicit")) Fail(err::kSyntaxError);
    Take();
    program_.optionExplicit = true;
  }

  // Looks past at most one Public or Private, so Public Sub and Private Function count, and plain
  // Sub and Function do too.
  bool StartsProcedure() const {
    std::size_t ahead = 0;
    if (AtKeyword(Keyword::Public) || AtKeyword(Keyword::Private)) ahead = 1;
    return AtKeyword(Keyword::Sub, ahead) || AtKeyword(Keyword::Function, ahead);
  }

  void ParseProcedure() {
    // Procedures cannot nest. A Sub inside a procedure body fails here, while one inside a global
    // If or loop is allowed.
    if (procedure_ != nullptr) Fail(err::kSyntaxError);
    if (!TakeKeyword(Keyword::Public)) TakeKeyword(Keyword::Private);
    const bool isFunction = AtKeyword(Keyword::Function);
    Take();
    const Token& name = ExpectName();
    // A procedure cannot take the name of a global variable that is already declared. The check
    // against procedures goes the other way, in Declare.
    if (program_.globals.Find(name.lower) >= 0) throw CompileError{err::kNameRedefined, name.line, name.column};
    // A procedure declared again replaces the earlier one, for every call.
    if (const auto earlier = program_.procedureNames.find(name.lower); earlier != program_.procedureNames.end()) {
      // The old Procedure is removed from the owning list by pointer. The name map entry is
      // overwritten further down.
      std::erase_if(program_.procedures, [&](const auto& procedure) { return procedure.get() == earlier->second; });
    }
    // Declared inside a block of the global code, it is still the script's; the loops around
    // it are not its own.
    const int savedDo = std::exchange(doDepth_, 0);
    const int savedFor = std::exchange(forDepth_, 0);
    auto procedure = std::make_unique<Procedure>();
    procedure->name = name.text;
    procedure->lowerName = name.lower;
    procedure->isFunction = isFunction;
    procedure->position = {name.line, name.column};
    // While this is set, Declare writes into the procedure's own scope, and Exit Sub or Exit
    // Function is checked against this procedure.
    procedure_ = procedure.get();
    scope_ = &procedure->scope;
    // The function's value lives in a variable of its own name.
    if (isFunction) {
      Declare(name);
      // The function's own variable takes the first slot, so its parameters start at the next one.
      procedure->firstParameter = 1;
    }
    if (TakeIf(TokenKind::OpenParen)) {
      if (!At(TokenKind::CloseParen)) {
        do {
          // A parameter with neither ByVal nor ByRef is by reference. A trailing () is taken and
          // left unrecorded, and byValue gains one entry per parameter, in order.
          bool byValue = false;
          if (TakeKeyword(Keyword::ByVal)) {
            byValue = true;
          } else {
            TakeKeyword(Keyword::ByRef);
          }
          Declare(ExpectName());
          if (TakeIf(TokenKind::OpenParen)) Expect(TokenKind::CloseParen, err::kExpectedCloseParen);
          procedure->byValue.push_back(byValue);
        } while (TakeIf(TokenKind::Comma));
      }
      Expect(TokenKind::CloseParen, err::kExpectedCloseParen);
    }
    // The procedure is registered before its body is parsed. The reference below stays valid after
    // the move, because the vector holds pointers and the Procedure itself does not move.
    program_.procedureNames[name.lower] = procedure.get();
    Procedure& stored = *procedure;
    program_.procedures.push_back(std::move(procedure));
    // The body may start on the header's line: Sub T() x = 1 End Sub.
    if (At(TokenKind::Colon) || At(TokenKind::NewLine)) Take();
    stored.body = ParseBlock({Keyword::End});
    // The body stops at any End, so End If at the procedure's top level fails here with
    // kExpectedFunction or kExpectedSub, whichever matches the header.
    ExpectKeyword(Keyword::End, err::kExpectedEnd);
    ExpectKeyword(isFunction ? Keyword::Function : Keyword::Sub,
                  isFunction ? err::kExpectedFunction : err::kExpectedSub);
    // The parser returns to global state. Nothing is restored if an error is thrown, but the throw
    // ends the parse anyway.
    procedure_ = nullptr;
    scope_ = &program_.globals;
    doDepth_ = savedDo;
    forDepth_ = savedFor;
  }

  // Statements.

  Block ParseBlock(std::initializer_list<Keyword> terminators) {
    // A block inside a one-line If runs to its own end, across lines.
    const int savedSingleLine = singleLine_;
    // The one-line If count is cleared while the block is parsed and restored afterwards, so the
    // If's own Else and End If are recognised again after the block closes.
    singleLine_ = 0;
    Block block = ParseStatements(terminators);
    singleLine_ = savedSingleLine;
    return block;
  }

  // The loop stops before the end of input or any of the given keywords, without taking it. The
  // caller checks which one it found.
  Block ParseStatements(std::initializer_list<Keyword> terminators) {
    Block block;
    for (;;) {
      SkipSeparators();
      if (At(TokenKind::End)) return block;
      if (Peek().kind == TokenKind::Keyword) {
        for (const Keyword terminator : terminators) {
          if (Peek().keyword == terminator) return block;
        }
      }
      // A procedure may start inside a block of global code. Inside a procedure, ParseProcedure
      // refuses it.
      if (StartsProcedure()) {
        ParseProcedure();
      } else if (StmtPtr statement = ParseStatement()) {
        block.push_back(std::move(statement));
      }
      ExpectStatementEnd();
    }
  }

  StmtPtr ParseStatement() {
    // Each nested statement goes through here, so deeply nested blocks are stopped before they
    // exhaust the stack.
    CheckStack();
    const Position position = Here();
    if (At(TokenKind::Identifier)) return ParseNameStatement(position);
    if (At(TokenKind::Keyword)) {
      switch (Peek().keyword) {
        case Keyword::Dim:
          Take();
          return ParseDim(position);
        case Keyword::Public:
        case Keyword::Private:
          // Public or Private that reaches here (not before Sub or Function) starts either a Const
          // list or a Dim-like list of variables.
          Take();
          if (TakeKeyword(Keyword::Const)) {
            ParseConst();
            // A constant produces no statement. Its name and expression are recorded in the scope
            // instead.
            return nullptr;
          }
          return ParseDim(position);
        case Keyword::Const:
          Take();
          ParseConst();
          return nullptr;
        case Keyword::ReDim:
          return ParseReDim(position);
        case Keyword::If:
          return ParseIf(position);
        case Keyword::Select:
          return ParseSelect(position);
        case Keyword::For:
          return ParseFor(position);
        case Keyword::Do:
          return ParseDo(position);
        case Keyword::While:
          return ParseWhile(position);
        case Keyword::Exit:
          return ParseExit(position);
        case Keyword::On:
          return ParseOnError(position);
        case Keyword::Call:
          return ParseCall(position);
        case Keyword::Set:
          return ParseSet(position);
        case Keyword::Erase:
          return ParseErase(position);
        case Keyword::Stop:
          // A breakpoint for a debugger; there is none.
          Take();
          return nullptr;
        // A Next or Loop with no open For or Do gets here, because the loop parsers stop before
        // their own terminator without calling this.
        case Keyword::Next:
          Fail(err::kUnexpectedNext);
        case Keyword::Loop:
          Fail(err::kLoopWithoutDo);
        default:
          break;
      }
    }
    // Fail does not return, so no value is needed after it.
    Fail(err::kExpectedStatement);
  }

  // The names are declared now; the arrays among them are made when the statement runs.
  StmtPtr ParseDim(Position position) {
    // Every name is declared at once. Only names followed by parentheses become items, so Dim a, b
    // returns nullptr and leaves nothing to run.
    auto statement = Make<DimStmt>(position);
    do {
      const Token& name = ExpectName();
      Declare(name);
      if (!TakeIf(TokenKind::OpenParen)) continue;
      DimStmt::Item item;
      item.variable = NameNode(name);
      // Dim a() gives an item with no bounds.
      if (!At(TokenKind::CloseParen)) {
        do {
          item.bounds.push_back(ParseBound());
        } while (TakeIf(TokenKind::Comma));
      }
      Expect(TokenKind::CloseParen, err::kExpectedCloseParen);
      statement->items.push_back(std::move(item));
    } while (TakeIf(TokenKind::Comma));
    if (statement->items.empty()) return nullptr;
    return statement;
  }

  // A bound must be a single literal token whose value is Integer or Long. Any expression or other
  // number type fails with kExpectedInteger.
  std::int32_t ParseBound() {
    if (!At(TokenKind::Literal)) Fail(err::kExpectedInteger);
    const Variant& value = Peek().value;
    if (value.Type() != VarType::Integer && value.Type() != VarType::Long) Fail(err::kExpectedInteger);
    Take();
    return value.Type() == VarType::Integer ? value.AsInteger() : value.AsLong();
  }

  // Each constant's slot is marked constant before the value is parsed. The value is kept as an
  // expression paired with the slot's index, not as a statement.
  void ParseConst() {
    do {
      const Token& name = ExpectName();
      Expect(TokenKind::Equal, err::kExpectedEquals);
      Scope::Slot slot;
      slot.isConstant = true;
      Declare(name, std::move(slot));
      scope_->constants.push_back({scope_->Find(name.lower), ParseExpression()});
    } while (TakeIf(TokenKind::Comma));
  }

  StmtPtr ParseReDim(Position position) {
    Take();
    auto statement = Make<ReDimStmt>(position);
    // Preserve counts as the word only when a name follows it. In ReDim preserve(3), preserve is
    // the array being resized.
    statement->preserve =
        At(TokenKind::Identifier) && Peek().lower == L"preserve" && Peek(1).kind == TokenKind::Identifier;
    if (statement->preserve) Take();
    // Unlike Dim, each bound may be any expression and at least one is required, and the names are
    // not declared here.
    do {
      const Token& name = ExpectName();
      ReDimStmt::Item item;
      item.variable = NameNode(name);
      Expect(TokenKind::OpenParen, err::kExpectedOpenParen);
      do {
        item.bounds.push_back(ParseExpression());
      } while (TakeIf(TokenKind::Comma));
      Expect(TokenKind::CloseParen, err::kExpectedCloseParen);
      statement->items.push_back(std::move(item));
    } while (TakeIf(TokenKind::Comma));
    return statement;
  }

  StmtPtr ParseIf(Position position) {
    Take();
    auto statement = Make<IfStmt>(position);
    ExprPtr condition = ParseExpression();
    ExpectKeyword(Keyword::Then, err::kExpectedThen);
    // Anything after Then on the same line makes it a one-line If, a colon included: in If c Then
    // : x = 1, ParseLine skips the colon.
    if (!At(TokenKind::NewLine) && !At(TokenKind::End)) {
      ParseSingleLineIf(*statement, std::move(condition));
      return statement;
    }
    // Each branch ends at the next ElseIf, Else or End. The End must then be followed by If, or
    // kExpectedIf is raised.
    Block body = ParseBlock({Keyword::ElseIf, Keyword::Else, Keyword::End});
    statement->branches.push_back({std::move(condition), std::move(body)});
    while (TakeKeyword(Keyword::ElseIf)) {
      ExprPtr next = ParseExpression();
      ExpectKeyword(Keyword::Then, err::kExpectedThen);
      Block branch = ParseBlock({Keyword::ElseIf, Keyword::Else, Keyword::End});
      statement->branches.push_back({std::move(next), std::move(branch)});
    }
    if (TakeKeyword(Keyword::Else)) statement->otherwise = ParseBlock({Keyword::End});
    ExpectKeyword(Keyword::End, err::kExpectedEnd);
    ExpectKeyword(Keyword::If, err::kExpectedIf);
    return statement;
  }

  // If c Then a : b Else d : e, all on one line.
  void ParseSingleLineIf(IfStmt& statement, ExprPtr condition) {
    // The one-line If state is a count rather than a flag because one-line Ifs nest. In If a Then
    // If b Then x Else y, the inner ParseLine stops at Else and the inner If takes it.
    ++singleLine_;
    Block body = ParseLine();
    statement.branches.push_back({std::move(condition), std::move(body)});
    if (TakeKeyword(Keyword::Else)) statement.otherwise = ParseLine();
    // The line may close it as a block is closed.
    if (AtEndIf()) {
      Take();
      Take();
    }
    --singleLine_;
  }

  // Leading colons are skipped. Statements separated by colons are gathered until a newline, the
  // end of input or a closing keyword, none of which is taken.
  Block ParseLine() {
    Block block;
    while (TakeIf(TokenKind::Colon)) {
    }
    for (;;) {
      if (At(TokenKind::NewLine) || At(TokenKind::End) || AtClosingKeyword()) return block;
      if (StmtPtr statement = ParseStatement()) block.push_back(std::move(statement));
      if (!TakeIf(TokenKind::Colon)) {
        // Two statements side by side without a colon, such as If c Then x = 1 y = 2, fail here.
        if (!At(TokenKind::NewLine) && !At(TokenKind::End) && !AtClosingKeyword()) Fail(err::kExpectedEndOfStatement);
      }
    }
  }

  StmtPtr ParseSelect(Position position) {
    Take();
    ExpectKeyword(Keyword::Case, err::kExpectedCase);
    auto statement = Make<SelectStmt>(position);
    statement->subject = ParseExpression();
    // The subject must end its line before the first Case.
    ExpectStatementEnd();
    SkipSeparators();
    bool sawElse = false;
    while (TakeKeyword(Keyword::Case)) {
      // Case Else must be the last Case. Any Case after it fails with kExpectedEnd.
      if (sawElse) Fail(err::kExpectedEnd);
      if (TakeKeyword(Keyword::Else)) {
        sawElse = true;
        statement->otherwise = ParseBlock({Keyword::Case, Keyword::End});
        continue;
      }
      SelectStmt::Case choice;
      do {
        // Several values are separated by commas, as in Case 1, 2, 3. Each value is a full
        // expression.
        choice.values.push_back(ParseExpression());
      } while (TakeIf(TokenKind::Comma));
      choice.body = ParseBlock({Keyword::Case, Keyword::End});
      statement->cases.push_back(std::move(choice));
    }
    // If no Case was parsed at all, the error is kExpectedCase; otherwise it is the missing End.
    if (!AtKeyword(Keyword::End)) Fail(statement->cases.empty() && !sawElse ? err::kExpectedCase : err::kExpectedEnd);
    Take();
    ExpectKeyword(Keyword::Select, err::kExpectedSelect);
    return statement;
  }

  ExprPtr ParseLoopVariable() {
    // The loop variable must be a plain name. A member or an indexed element is refused with
    // kInvalidForVariable.
    if (!At(TokenKind::Identifier)) Fail(err::kInvalidForVariable);
    const Token& name = Take();
    return NameNode(name);
  }

  // The name after Next is optional but, if given, must match the counter case-insensitively. A
  // list such as Next i, j is not accepted, because the comma then fails the statement end.
  void ParseNext(const std::wstring& counter) {
    ExpectKeyword(Keyword::Next, err::kExpectedNext);
    if (At(TokenKind::Identifier)) {
      if (Peek().lower != counter) Fail(err::kInvalidForVariable);
      Take();
    }
  }

  StmtPtr ParseFor(Position position) {
    Take();
    if (TakeKeyword(Keyword::Each)) {
      auto statement = Make<ForEachStmt>(position);
      // The counter's lowercase text is read before the token is taken, so ParseNext can compare
      // against it.
      const std::wstring counter = Peek().lower;
      statement->element = ParseLoopVariable();
      ExpectKeyword(Keyword::In, err::kExpectedIn);
      statement->group = ParseExpression();
      // The count of open For loops is what lets Exit For be accepted inside the body.
      ++forDepth_;
      statement->body = ParseBlock({Keyword::Next});
      --forDepth_;
      ParseNext(counter);
      return statement;
    }
    auto statement = Make<ForStmt>(position);
    const std::wstring counter = Peek().lower;
    statement->counter = ParseLoopVariable();
    Expect(TokenKind::Equal, err::kExpectedEquals);
    statement->start = ParseExpression();
    ExpectKeyword(Keyword::To, err::kExpectedTo);
    statement->end = ParseExpression();
    // Step is matched as an ordinary word, not a keyword, so it needs no entry in the keyword
    // table.
    if (AtWord(L"step")) {
      Take();
      statement->step = ParseExpression();
    }
    ++forDepth_;
    statement->body = ParseBlock({Keyword::Next});
    --forDepth_;
    ParseNext(counter);
    return statement;
  }

  DoStmt::Test ParseLoopTest(bool before) {
    if (TakeKeyword(Keyword::While)) return before ? DoStmt::Test::WhileBefore : DoStmt::Test::WhileAfter;
    if (TakeKeyword(Keyword::Until)) return before ? DoStmt::Test::UntilBefore : DoStmt::Test::UntilAfter;
    return DoStmt::Test::None;
  }

  StmtPtr ParseDo(Position position) {
    Take();
    auto statement = Make<DoStmt>(position);
    statement->test = ParseLoopTest(true);
    if (statement->test != DoStmt::Test::None) statement->condition = ParseExpression();
    // After Do and any While or Until condition, the line must end.
    if (!AtStatementEnd()) Fail(err::kExpectedWhileUntilOrEnd);
    ++doDepth_;
    statement->body = ParseBlock({Keyword::Loop});
    --doDepth_;
    ExpectKeyword(Keyword::Loop, err::kExpectedLoop);
    const DoStmt::Test after = ParseLoopTest(false);
    if (after != DoStmt::Test::None) {
      // A loop may test at Do or at Loop but not both. Do While a ... Loop Until b fails here.
      if (statement->test != DoStmt::Test::None) Fail(err::kExpectedEndOfStatement);
      statement->test = after;
      statement->condition = ParseExpression();
    }
    return statement;
  }

  StmtPtr ParseWhile(Position position) {
    Take();
    auto statement = Make<DoStmt>(position);
    // While ... Wend becomes a Do loop that tests before each pass. The count of open For loops is
    // kept, so Exit For still reaches an enclosing For.
    statement->test = DoStmt::Test::WhileBefore;
    statement->condition = ParseExpression();
    // Exit Do does not leave a While loop; it has no exit of its own.
    const int savedDo = doDepth_;
    doDepth_ = 0;
    statement->body = ParseBlock({Keyword::Wend});
    doDepth_ = savedDo;
    ExpectKeyword(Keyword::Wend, err::kExpectedWend);
    return statement;
  }

  StmtPtr ParseExit(Position position) {
    Take();
    Flow flow;
    // Each form is valid only where its target is open: Exit Do and Exit For need an open loop,
    // Exit Sub needs a Sub, and Exit Function needs a Function. Anything else, Exit Sub at global
    // level included, is kInvalidExit.
    if (AtKeyword(Keyword::Do) && doDepth_ > 0) {
      flow = Flow::ExitDo;
    } else if (AtKeyword(Keyword::For) && forDepth_ > 0) {
      flow = Flow::ExitFor;
    } else if (AtKeyword(Keyword::Sub) && procedure_ && !procedure_->isFunction) {
      flow = Flow::ExitProcedure;
    } else if (AtKeyword(Keyword::Function) && procedure_ && procedure_->isFunction) {
      flow = Flow::ExitProcedure;
    } else {
      Fail(err::kInvalidExit);
    }
    Take();
    return Make<ExitStmt>(position, flow);
  }

  // Only two forms are accepted: On Error Resume Next (true) and On Error GoTo 0 (false). The 0
  // must be an Integer literal, and any other target is a syntax error.
  StmtPtr ParseOnError(Position position) {
    Take();
    if (!AtWord(L"error")) Fail(err::kSyntaxError);
    Take();
    if (AtWord(L"resume")) {
      Take();
      if (!AtKeyword(Keyword::Next)) Fail(err::kSyntaxError);
      Take();
      return Make<OnErrorStmt>(position, true);
    }
    if (AtWord(L"goto")) {
      Take();
      if (At(TokenKind::Literal) && Peek().value.Type() == VarType::Integer && Peek().value.AsInteger() == 0) {
        Take();
        return Make<OnErrorStmt>(position, false);
      }
    }
    Fail(err::kSyntaxError);
  }

  StmtPtr ParseCall(Position position) {
    Take();
    ExprPtr call;
    // Call accepts a wrapped name, as in Call (f)(1), or a chain that starts with a name, as in
    // Call obj.M(1, 2). Arguments must be in parentheses because nothing after the chain is
    // parsed.
    if (const std::size_t depth = WrappedNameDepth(); depth > 0) {
      call = ParseWrappedChain(depth);
    } else {
      if (!At(TokenKind::Identifier)) Fail(err::kExpectedIdentifier);
      call = ParseChain(kNoStop);
    }
    // A bare name, as in Call Foo, is marked as a call rather than a value read.
    if (auto* name = dynamic_cast<NameExpr*>(call.get())) name->isCallStatement = true;
    return Make<CallStmt>(position, std::move(call));
  }

  StmtPtr ParseSet(Position position) {
    Take();
    if (!At(TokenKind::Identifier)) Fail(err::kExpectedIdentifier);
    // The target is any name chain, such as x, a(1) or obj.Prop.
    ExprPtr target = ParseChain(kNoStop);
    Expect(TokenKind::Equal, err::kExpectedEquals);
    return Make<AssignStmt>(position, std::move(target), ParseExpression(), AssignKind::Set);
  }

  StmtPtr ParseErase(Position position) {
    Take();
    const Token& name = ExpectName();
    auto statement = Make<EraseStmt>(position);
    statement->variable = NameNode(name);
    return statement;
  }

  // name ... = value, or a call: Foo, Foo 1, 2, Foo(1), obj.Method 1.
  StmtPtr ParseNameStatement(Position position) {
    const std::size_t start = index_;
    // The notes from any earlier statement are cleared so that they cannot be mistaken for a group
    // of this chain.
    lastGroup_ = kNoStop;
    lastGroupArguments_ = 0;
    ExprPtr target = ParseChain(kNoStop);
    if (TakeIf(TokenKind::Equal)) {
      return Make<AssignStmt>(position, std::move(target), ParseExpression(), AssignKind::Let);
    }
    // The group ends the chain only if nothing followed it. For Foo(1).Bar the group ended before
    // .Bar, so it does not count.
    const bool groupEndsChain = lastGroup_ != kNoStop && lastGroupEnd_ == index_;
    if (AtStatementEnd()) {
      // Foo(1, 2) as a statement is refused. Parentheses around several arguments are not allowed
      // in a call statement.
      if (groupEndsChain && lastGroupArguments_ > 1) {
        throw CompileError{err::kParenthesesCallingSub, tokens_[lastGroup_].line, tokens_[lastGroup_].column};
      }
      if (groupEndsChain && lastGroupArguments_ == 1) {
        // Foo(x): one argument in parentheses, which pass it by value.
        index_ = start;
        return ParseCallWithArguments(position, lastGroup_);
      }
      // Foo, Foo() and obj.M(1) end up here as they were parsed. Only a bare name is marked as a
      // call statement.
      if (auto* name = dynamic_cast<NameExpr*>(target.get())) name->isCallStatement = true;
      return Make<CallStmt>(position, std::move(target));
    }
    // The arguments follow without parentheses; a group that ends the name is the start of the
    // first argument: Foo (1) + 2, 3.
    index_ = start;
    return ParseCallWithArguments(position, groupEndsChain ? lastGroup_ : kNoStop);
  }

  StmtPtr ParseCallWithArguments(Position position, std::size_t stopAt) {
    // A member chain that has no arguments yet takes the bare arguments itself, as in obj.M 1, 2,
    // and is measured again. Anything else is wrapped in an ApplyExpr, as in Foo 1.
    ExprPtr callee = ParseChain(stopAt);
    ExprList arguments = ParseBareArguments();
    if (auto* member = dynamic_cast<MemberExpr*>(callee.get()); member && !member->hasArguments) {
      member->arguments = std::move(arguments);
      member->hasArguments = true;
      Measure(*member);
      return Make<CallStmt>(position, std::move(callee));
    }
    const Position at = callee->position;
    auto apply = Make<ApplyExpr>(at, std::move(callee), std::move(arguments));
    return Make<CallStmt>(position, std::move(apply));
  }

  // An empty position becomes a MissingExpr. Foo , 2 gives [missing, 2] and Foo 1, gives [1,
  // missing], while Foo 1 2 fails at the check at the end.
  ExprList ParseBareArguments() {
    ExprList arguments;
    if (AtStatementEnd()) return arguments;
    for (;;) {
      if (At(TokenKind::Comma)) {
        arguments.push_back(Make<MissingExpr>(Here()));
      } else {
        arguments.push_back(ParseExpression());
      }
      if (!TakeIf(TokenKind::Comma)) break;
      if (AtStatementEnd()) {
        arguments.push_back(Make<MissingExpr>(Here()));
        break;
      }
    }
    if (!AtStatementEnd()) Fail(err::kExpectedEndOfStatement);
    return arguments;
  }

  // Expressions, loosest first.

  ExprPtr ParseExpression() {
    // Every nested expression (parenthesised, or an argument) passes this check, which bounds the
    // recursion through the levels below.
    CheckStack();
    return ParseBinary(0);
  }

  // Imp, Eqv, Xor, Or, And, then Not, comparisons, &, + -, Mod, \, * /, ^, unary -.
  ExprPtr ParseBinary(int level) {
    // Levels 0 to 4 are the logical operators from Imp (loosest) to And. Every other level is
    // reached through ParseNot.
    switch (level) {
      case 0:
        return ParseLogical(level, Keyword::Imp, &Imp);
      case 1:
        return ParseLogical(level, Keyword::Eqv, &Eqv);
      case 2:
        return ParseLogical(level, Keyword::Xor, &Xor);
      case 3:
        return ParseLogical(level, Keyword::Or, &Or);
      case 4:
        return ParseLogical(level, Keyword::And, &And);
      default:
        return ParseNot();
    }
  }

  // Operands joined by operators of one precedence, applied left to right; a chain of any
  // length is one node, no taller than its tallest operand.
  template <class ParseOperand, class OperatorHere>
  ExprPtr ParseLeftToRight(ParseOperand parseOperand, OperatorHere operatorHere) {
    ExprPtr first = parseOperand();
    BinaryFunction function = operatorHere();
    if (function == nullptr) return first;
    const Position position = first->position;
    auto chain = Make<OperatorChainExpr>(position, std::move(first));
    while (function != nullptr) {
      Take();
      chain->links.push_back({function, parseOperand()});
      function = operatorHere();
    }
    // The chain was measured when it had only its first operand, so it is measured again once all
    // links are in.
    Measure(*chain);
    return chain;
  }

  ExprPtr ParseLogical(int level, Keyword keyword, BinaryFunction function) {
    return ParseLeftToRight([this, level] { return ParseBinary(level + 1); },
                            [this, keyword, function] { return AtKeyword(keyword) ? function : nullptr; });
  }

  ExprPtr ParseNot() {
    // Not applies to a whole comparison, so Not a = b is Not (a = b). Repeated Nots recurse,
    // checking the stack each time.
    if (AtKeyword(Keyword::Not)) {
      const Position position = Here();
      Take();
      CheckStack();
      return Make<UnaryExpr>(position, &Not, ParseNot());
    }
    return ParseComparison();
  }

  ExprPtr ParseComparison() {
    ExprPtr left = ParseConcatenation();
    // Comparisons associate to the left: a = b = c compares the result of a = b with c. Is binds
    // at the same level and builds an identity test instead.
    for (;;) {
      const Position position = Here();
      CompareOp op;
      switch (Peek().kind) {
        case TokenKind::Equal:
          op = CompareOp::Equal;
          break;
        case TokenKind::NotEqual:
          op = CompareOp::NotEqual;
          break;
        case TokenKind::Less:
          op = CompareOp::Less;
          break;
        case TokenKind::Greater:
          op = CompareOp::Greater;
          break;
        case TokenKind::LessEqual:
          op = CompareOp::LessEqual;
          break;
        case TokenKind::GreaterEqual:
          op = CompareOp::GreaterEqual;
          break;
        default:
          if (AtKeyword(Keyword::Is)) {
            Take();
            left = Make<IsExpr>(position, std::move(left), ParseConcatenation());
            continue;
          }
          return left;
      }
      Take();
      left = Make<CompareExpr>(position, op, std::move(left), ParseConcatenation());
    }
  }

  // Every operand of a run of & goes into one node, so a & b & c is a single ConcatExpr with three
  // parts.
  ExprPtr ParseConcatenation() {
    ExprPtr left = ParseAdditive();
    if (!At(TokenKind::Ampersand)) return left;
    auto concat = Make<ConcatExpr>(left->position);
    concat->parts.push_back(std::move(left));
    while (TakeIf(TokenKind::Ampersand)) concat->parts.push_back(ParseAdditive());
    Measure(*concat);
    return concat;
  }

  ExprPtr ParseAdditive() {
    // Mod binds tighter than + and -, so a + b Mod c is a + (b Mod c).
    return ParseLeftToRight([this] { return ParseModulo(); },
                            [this]() -> BinaryFunction {
                              if (At(TokenKind::Plus)) return &Add;
                              if (At(TokenKind::Minus)) return &Subtract;
                              return nullptr;
                            });
  }

  ExprPtr ParseModulo() {
    return ParseLeftToRight([this] { return ParseIntegerDivision(); },
                            [this]() -> BinaryFunction { return AtKeyword(Keyword::Mod) ? &Modulo : nullptr; });
  }

  ExprPtr ParseIntegerDivision() {
    return ParseLeftToRight([this] { return ParseMultiplicative(); },
                            [this]() -> BinaryFunction { return At(TokenKind::Backslash) ? &IntegerDivide : nullptr; });
  }

  ExprPtr ParseMultiplicative() {
    return ParseLeftToRight([this] { return ParsePower(); },
                            [this]() -> BinaryFunction {
                              if (At(TokenKind::Star)) return &Multiply;
                              if (At(TokenKind::Slash)) return &Divide;
                              return nullptr;
                            });
  }

  // ^ is also applied left to right: 2 ^ 3 ^ 2 is (2 ^ 3) ^ 2, which is 64.
  ExprPtr ParsePower() {
    return ParseLeftToRight([this] { return ParseSigned(); },
                            [this]() -> BinaryFunction { return At(TokenKind::Caret) ? &Power : nullptr; });
  }

  ExprPtr Negated(Position position, ExprPtr operand) {
    // A negative number stays a literal, so it compares as one.
    if (auto* literal = dynamic_cast<LiteralExpr*>(operand.get()); literal && IsNumericType(literal->value.Type())) {
      // A numeric literal is negated now, so -5 becomes the literal -5. Something like -"3" or -x
      // stays a UnaryExpr.
      return Make<LiteralExpr>(position, Negate(literal->value));
    }
    return Make<UnaryExpr>(position, &Negate, std::move(operand));
  }

  // A sign binds tighter than any operator, ^ among them: -3 ^ 2 is 9.
  ExprPtr ParseSigned() {
    const Position position = Here();
    // Not inside an arithmetic operand ("a" & Not b) takes what follows it.
    if (AtKeyword(Keyword::Not)) return ParseNot();
    // Signs may repeat, as in --x. A unary plus adds no node and only passes its operand through.
    if (TakeIf(TokenKind::Minus)) {
      CheckStack();
      return Negated(position, ParseSigned());
    }
    if (TakeIf(TokenKind::Plus)) {
      CheckStack();
      return ParseSigned();
    }
    return ParsePrimary();
  }

  ExprPtr ParsePrimary() {
    const Position position = Here();
    switch (Peek().kind) {
      case TokenKind::Literal:
        return Make<LiteralExpr>(position, Take().value);
      case TokenKind::OpenParen: {
        // (f)(x) calls f as f(x) does.
        if (const std::size_t depth = WrappedNameDepth();
            depth > 0 && Peek(2 * depth + 1).kind == TokenKind::OpenParen) {
          return ParseWrappedChain(depth);
        }
        Take();
        ExprPtr inner = ParseExpression();
        Expect(TokenKind::CloseParen, err::kExpectedCloseParen);
        return Make<ParenExpr>(position, std::move(inner));
      }
      case TokenKind::Identifier:
        return ParseChain(kNoStop);
      case TokenKind::Keyword:
        switch (Peek().keyword) {
          case Keyword::True:
            Take();
            return Make<LiteralExpr>(position, Variant::Boolean(true));
          case Keyword::False:
            Take();
            return Make<LiteralExpr>(position, Variant::Boolean(false));
          case Keyword::Empty:
            Take();
            // Empty is the default Variant, and Nothing is an object value holding no object.
            return Make<LiteralExpr>(position, Variant());
          case Keyword::Null:
            Take();
            return Make<LiteralExpr>(position, Variant::Null());
          case Keyword::Nothing:
            Take();
            return Make<LiteralExpr>(position, Variant::Object(nullptr));
          default:
            break;
        }
        break;
      default:
        break;
    }
    Fail(err::kExpectedExpression);
  }

  // The largest index, which no token has, so a chain given this value never stops before a group.
  static constexpr std::size_t kNoStop = static_cast<std::size_t>(-1);

  // name, then any run of .member and (arguments); stops before the group that opens at
  // stopAt. Notes where its last group opened and ended.
  ExprPtr ParseChain(std::size_t stopAt) { return ContinueChain(NameNode(ExpectName()), stopAt); }

  ExprPtr NameNode(const Token& name) { return Make<NameExpr>({name.line, name.column}, name.text, name.lower); }

  // How many parentheses wrap a lone name here, as in (((f))); 0 for anything else.
  std::size_t WrappedNameDepth() const {
    std::size_t depth = 0;
    while (Peek(depth).kind == TokenKind::OpenParen) ++depth;
    if (depth == 0 || Peek(depth).kind != TokenKind::Identifier) return 0;
    for (std::size_t i = 1; i <= depth; ++i) {
      if (Peek(depth + i).kind != TokenKind::CloseParen) return 0;
    }
    return depth;
  }

  // The wrapped name stands for the name itself, followed by its chain.
  ExprPtr ParseWrappedChain(std::size_t depth) {
    // The opening parentheses, the name and the same number of closing ones are taken.
    // WrappedNameDepth has already checked that they are there.
    for (std::size_t i = 0; i < depth; ++i) Take();
    ExprPtr name = NameNode(ExpectName());
    for (std::size_t i = 0; i < depth; ++i) Take();
    return ContinueChain(std::move(name), kNoStop);
  }

  ExprPtr ContinueChain(ExprPtr chain, std::size_t stopAt) {
    for (;;) {
      // The chain stops only at the group whose opening index is stopAt. Groups before it are
      // still taken.
      if (At(TokenKind::OpenParen)) {
        if (index_ == stopAt) return chain;
        const std::size_t groupStart = index_;
        ExprList arguments = ParseParenthesisedArguments();
        // The notes are written after the arguments have been parsed, so any chains inside the
        // arguments cannot leave their own groups in them.
        lastGroup_ = groupStart;
        lastGroupEnd_ = index_;
        lastGroupArguments_ = arguments.size();
        // The first group after a member becomes that member's arguments, as in obj.M(1). A later
        // group, as in obj.M(1)(2), or one after a plain name, as in a(1), wraps the chain in an
        // ApplyExpr.
        if (auto* member = dynamic_cast<MemberExpr*>(chain.get()); member && !member->hasArguments) {
          member->arguments = std::move(arguments);
          member->hasArguments = true;
          Measure(*member);
        } else {
          const Position position = chain->position;
          chain = Make<ApplyExpr>(position, std::move(chain), std::move(arguments));
        }
        continue;
      }
      if (At(TokenKind::Dot)) {
        Take();
        // Keywords are allowed here, so obj.End and obj.Next are valid member names.
        if (!AtName()) Fail(err::kExpectedIdentifier);
        const Token& member = Take();
        const Position position{member.line, member.column};
        chain = Make<MemberExpr>(position, std::move(chain), member.text, member.lower);
        continue;
      }
      return chain;
    }
  }

  ExprList ParseParenthesisedArguments() {
    Take();
    ExprList arguments;
    // () gives an empty list. An empty position gives a MissingExpr: (,) gives two, and (1,) gives
    // [1, missing].
    if (TakeIf(TokenKind::CloseParen)) return arguments;
    for (;;) {
      if (At(TokenKind::Comma) || At(TokenKind::CloseParen)) {
        arguments.push_back(Make<MissingExpr>(Here()));
      } else {
        arguments.push_back(ParseExpression());
      }
      if (TakeIf(TokenKind::Comma)) continue;
      Expect(TokenKind::CloseParen, err::kExpectedCloseParen);
      return arguments;
    }
  }

  std::vector<Token> tokens_;
  // Always a valid index into tokens_, because Take never moves it past the last token.
  std::size_t index_ = 0;
  Program& program_;
  // Points to the globals, or to the scope of the procedure being parsed.
  Scope* scope_;
  // Null in global code. It is used both to refuse nested procedures and to check Exit Sub and
  // Exit Function.
  Procedure* procedure_ = nullptr;
  // The number of Do loops open around the current point that Exit Do may leave. It is zeroed
  // inside While loops and procedures.
  int doDepth_ = 0;
  int forDepth_ = 0;
  // The number of one-line Ifs whose lines are being parsed right now.
  int singleLine_ = 0;
  // The opening index, end index and argument count of the last parenthesised group that
  // ContinueChain took.
  std::size_t lastGroup_ = kNoStop;
  std::size_t lastGroupEnd_ = 0;
  std::size_t lastGroupArguments_ = 0;
  const char* stackLimit_;
};

}  // namespace

// Tokenises the whole source, then parses it into the given program. On a CompileError, the
// declarations, procedures and statements recorded so far stay in the program.
void Parse(std::wstring_view source, Program& program) { Parser(Tokenise(source), program).ParseProgram(); }

}  // namespace vbscript
