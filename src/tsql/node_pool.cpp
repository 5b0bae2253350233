// Where the syntax tree's expression and table nodes, its statements and its queries live. One
// statement's parse makes dozens of nodes of one size and frees them together; glibc's malloc
// keeps only seven freed blocks of a size at hand and sends the rest through its general free
// path, which cost the parser about as much as its grammar. So each thread keeps the blocks of the
// nodes it frees, up to kKept of each kind, in a list of its own and hands them out again: a
// statement parsed after the first allocates no node.
#include <new>

#include "tsql/ast.hpp"

namespace vamrules::tsql {

namespace {

constexpr std::size_t kKept = 4096;  // about a megabyte of expression nodes a thread may keep
// A statement or query block is larger, and a parse makes one or a few: a long script's worth of
// them is not kept.
constexpr std::size_t kKeptStatements = 64;

// Trivially destructible, so a thread reaches its lists without the check a destructor's
// registration costs on every access.
struct FreeBlocks {
    struct Block {
        Block* next;
    };
    Block* head = nullptr;
    std::size_t count = 0;
    bool released = false;  // the thread is ending: nodes freed from now on go back to malloc
};

thread_local FreeBlocks exprBlocks;
thread_local FreeBlocks tableBlocks;
thread_local FreeBlocks statementBlocks;
thread_local FreeBlocks queryBlocks;

void release(FreeBlocks& blocks) {
    blocks.released = true;
    while (blocks.head) {
        FreeBlocks::Block* next = blocks.head->next;
        ::operator delete(blocks.head);
        blocks.head = next;
    }
    blocks.count = 0;
}

// Gives the thread's blocks back to malloc when the thread ends (the main thread's at exit). Its
// destructor is registered when it is first touched, which giveBlock() does when a list is empty.
struct Releaser {
    bool armed = false;
    ~Releaser() {
        release(exprBlocks);
        release(tableBlocks);
        release(statementBlocks);
        release(queryBlocks);
    }
};
thread_local Releaser releaser;

void* takeBlock(FreeBlocks& blocks, std::size_t size, std::size_t nodeSize) {
    if (size == nodeSize && blocks.head) {
        FreeBlocks::Block* block = blocks.head;
        blocks.head = block->next;
        --blocks.count;
        return block;
    }
    return ::operator new(size);
}

void giveBlock(FreeBlocks& blocks, void* node, std::size_t size, std::size_t nodeSize, std::size_t kept = kKept) {
    if (size != nodeSize || blocks.released || blocks.count == kept) {
        ::operator delete(node);
        return;
    }
    if (blocks.count == 0) releaser.armed = true;
    blocks.head = new (node) FreeBlocks::Block{blocks.head};
    ++blocks.count;
}

}  // namespace

void* Expr::operator new(std::size_t size) { return takeBlock(exprBlocks, size, sizeof(Expr)); }
void Expr::operator delete(void* node, std::size_t size) { giveBlock(exprBlocks, node, size, sizeof(Expr)); }
void* TableRef::operator new(std::size_t size) { return takeBlock(tableBlocks, size, sizeof(TableRef)); }
void TableRef::operator delete(void* node, std::size_t size) { giveBlock(tableBlocks, node, size, sizeof(TableRef)); }
void* Statement::operator new(std::size_t size) { return takeBlock(statementBlocks, size, sizeof(Statement)); }
void Statement::operator delete(void* node, std::size_t size) { giveBlock(statementBlocks, node, size, sizeof(Statement), kKeptStatements); }
void* Query::operator new(std::size_t size) { return takeBlock(queryBlocks, size, sizeof(Query)); }
void Query::operator delete(void* node, std::size_t size) { giveBlock(queryBlocks, node, size, sizeof(Query), kKeptStatements); }

}  // namespace vamrules::tsql
