// Reserved words and common built-in type names per language, for the code highlighter.
import type { KnownLanguage } from "./language";

const words = (list: string): ReadonlySet<string> => new Set(list.trim().split(/\s+/));

const JS_COMMON = `
  async await break case catch class const continue debugger default delete do else export
  extends false finally for function if import in instanceof let new null of return static
  super switch this throw true try typeof undefined var void while with yield
  arguments NaN Infinity`;

export const KEYWORDS: Record<KnownLanguage, ReadonlySet<string>> = {
  python: words(`
    False None True and as assert async await break class continue def del elif else except
    finally for from global if import in is lambda nonlocal not or pass raise return try while
    with yield match case self cls print len range int float str bool list dict set tuple
    bytes object type super enumerate zip map filter sorted reversed min max sum abs any all
    isinstance open input`),
  javascript: words(`${JS_COMMON} Array Object String Number Boolean Map Set Promise Symbol
    BigInt Math JSON Date Error RegExp console`),
  typescript: words(`${JS_COMMON} abstract any as asserts bigint boolean declare enum
    implements infer interface is keyof module namespace never number object private protected
    public readonly require satisfies string symbol type unique unknown override Array Object
    String Number Boolean Map Set Promise Record Partial Readonly ReadonlyArray Pick Omit
    console`),
  java: words(`
    abstract assert boolean break byte case catch char class const continue default do double
    else enum extends final finally float for goto if implements import instanceof int
    interface long native new package private protected public return short static strictfp
    super switch synchronized this throw throws transient try void volatile while var record
    sealed permits yield true false null String Integer Long Double Boolean Character Object
    List ArrayList Map HashMap Set HashSet Deque ArrayDeque Queue LinkedList PriorityQueue
    Arrays Collections Math System StringBuilder Optional Stream`),
  cpp: words(`
    alignas alignof and and_eq asm auto bitand bitor bool break case catch char char8_t
    char16_t char32_t class compl concept const consteval constexpr constinit const_cast
    continue co_await co_return co_yield decltype default delete do double dynamic_cast else
    enum explicit export extern false float for friend goto if inline int long mutable
    namespace new noexcept not not_eq nullptr operator or or_eq private protected public
    register reinterpret_cast requires return short signed sizeof static static_assert
    static_cast struct switch template this thread_local throw true try typedef typeid
    typename union unsigned using virtual void volatile wchar_t while xor xor_eq override final
    std string vector map unordered_map set unordered_set pair queue stack deque priority_queue
    size_t int64_t uint64_t int32_t uint32_t NULL include define`),
  csharp: words(`
    abstract as base bool break byte case catch char checked class const continue decimal
    default delegate do double else enum event explicit extern false finally fixed float for
    foreach goto if implicit in int interface internal is lock long namespace new null object
    operator out override params private protected public readonly ref return sbyte sealed
    short sizeof stackalloc static string struct switch this throw true try typeof uint ulong
    unchecked unsafe ushort using virtual void volatile while var async await dynamic get set
    init record value yield nameof when where List Dictionary HashSet Queue Stack String Console
    Math Task IEnumerable`),
  go: words(`
    break case chan const continue default defer else fallthrough for func go goto if import
    interface map package range return select struct switch type var true false nil iota
    append cap close complex copy delete imag len make new panic print println real recover
    bool byte complex64 complex128 error float32 float64 int int8 int16 int32 int64 rune string
    uint uint8 uint16 uint32 uint64 uintptr any comparable`),
  rust: words(`
    as async await break const continue crate dyn else enum extern false fn for if impl in let
    loop match mod move mut pub ref return self Self static struct super trait true type union
    unsafe use where while bool char str i8 i16 i32 i64 i128 isize u8 u16 u32 u64 u128 usize
    f32 f64 String Vec Option Some None Result Ok Err Box HashMap HashSet BTreeMap VecDeque Rc
    Arc RefCell println vec`),
  sql: words(`
    select from where and or not insert into values update set delete create table drop alter
    add column index view join inner left right full outer cross on as group by order having
    limit offset distinct union all exists in between like is null case when then else end
    primary key foreign references default unique check constraint asc desc count sum avg min
    max coalesce over partition row_number rank dense_rank with recursive int integer bigint
    smallint varchar char text boolean date timestamp decimal numeric float real serial true
    false cast lag lead ifnull nullif returning`),
};
