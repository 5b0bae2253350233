// Where the syntax tree's expression and table nodes live. One statement's parse makes dozens of
// nodes of one size and frees them together; glibc's malloc keeps only seven freed blocks of a size
// at hand and sends the rest through its general free path, which cost the parser about as much as
// its grammar. So each thread keeps the blocks of the nodes it frees, up to kKept of each kind, in
// a list of its own and hands them out again: a statement parsed after the first allocates no node.
#include <new>

#include "tsql/ast.hpp"

namespace vamrules::tsql {

namespace {

constexpr std::size_t kKept = 4096;  // about a megabyte of expression nodes a thread may keep

template <typename Node>
struct FreeBlocks {
    struct Block {
        Block* next;
    };
    Block* head = nullptr;
    std::size_t count = 0;

    ~FreeBlocks();
};

// Set once the thread's list is gone: a node freed later in the thread's exit (a static tree on
// the main thread) goes back to malloc. A bool needs no destructor, so it can still be read then.
template <typename Node>
thread_local bool blocksGone = false;
template <typename Node>
thread_local FreeBlocks<Node> freeBlocks;

template <typename Node>
FreeBlocks<Node>::~FreeBlocks() {
    blocksGone<Node> = true;
    while (head) {
        Block* next = head->next;
        ::operator delete(head);
        head = next;
    }
}

template <typename Node>
void* takeBlock(std::size_t size) {
    if (size == sizeof(Node) && !blocksGone<Node>) {
        FreeBlocks<Node>& blocks = freeBlocks<Node>;
        if (auto* block = blocks.head) {
            blocks.head = block->next;
            --blocks.count;
            return block;
        }
    }
    return ::operator new(size);
}

template <typename Node>
void giveBlock(void* node, std::size_t size) {
    if (size == sizeof(Node) && !blocksGone<Node>) {
        FreeBlocks<Node>& blocks = freeBlocks<Node>;
        if (blocks.count < kKept) {
            blocks.head = new (node) typename FreeBlocks<Node>::Block{blocks.head};
            ++blocks.count;
            return;
        }
    }
    ::operator delete(node);
}

}  // namespace

void* Expr::operator new(std::size_t size) { return takeBlock<Expr>(size); }
void Expr::operator delete(void* node, std::size_t size) { giveBlock<Expr>(node, size); }
void* TableRef::operator new(std::size_t size) { return takeBlock<TableRef>(size); }
void TableRef::operator delete(void* node, std::size_t size) { giveBlock<TableRef>(node, size); }

}  // namespace vamrules::tsql
