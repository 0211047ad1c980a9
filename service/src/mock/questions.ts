/** Interviewer questions per mock focus, asked in order. */
export const mockQuestions: Record<string, { text: string; type: string }[]> = {
  behavioral: [
    { text: "Tell me about a project you're proud of.", type: "behavioral" },
    { text: "Describe a time you had to handle a conflict in your team.", type: "behavioral" },
    { text: "Tell me about a mistake you made and what you learned.", type: "behavioral" },
    {
      text: "Describe a situation where you had to deliver under a tight deadline.",
      type: "behavioral",
    },
    {
      text: "Tell me about a time you influenced a decision without authority.",
      type: "leadership",
    },
    { text: "How do you handle feedback you disagree with?", type: "behavioral" },
    { text: "Tell me about a time you went beyond your role.", type: "behavioral" },
    { text: "Describe a time you had to learn something quickly.", type: "behavioral" },
    { text: "What would your last manager say about you?", type: "culture" },
  ],
  technical: [
    { text: "What's the difference between a process and a thread?", type: "technical" },
    { text: "How does an index speed up a database query?", type: "technical" },
    { text: "Explain what happens when you type a URL into a browser.", type: "technical" },
    { text: "How would you debug a memory leak in production?", type: "technical" },
    { text: "What are the trade-offs of caching?", type: "technical" },
    { text: "How does garbage collection work?", type: "technical" },
    { text: "What is eventual consistency?", type: "technical" },
    { text: "How do you make an API idempotent?", type: "technical" },
    { text: "Explain how TLS protects a connection.", type: "technical" },
  ],
  system_design: [
    { text: "Design a URL shortener.", type: "system_design" },
    { text: "Design a rate limiter for a public API.", type: "system_design" },
    { text: "Design a chat service for a million users.", type: "system_design" },
    { text: "Design a news feed.", type: "system_design" },
    { text: "Design a file storage service.", type: "system_design" },
    { text: "Design a notification system.", type: "system_design" },
    { text: "Design a ride-sharing dispatch service.", type: "system_design" },
    { text: "Design a metrics collection pipeline.", type: "system_design" },
    { text: "Design a web crawler.", type: "system_design" },
  ],
  coding: [
    { text: "How would you find two numbers in an array that add up to a target?", type: "coding" },
    { text: "How would you check whether a string of brackets is balanced?", type: "coding" },
    { text: "How would you reverse a linked list?", type: "coding" },
    {
      text: "How would you find the longest substring without repeating characters?",
      type: "coding",
    },
    { text: "How would you merge overlapping intervals?", type: "coding" },
    { text: "How would you detect a cycle in a linked list?", type: "coding" },
    { text: "How would you find the k most frequent elements?", type: "coding" },
    { text: "How would you serialise a binary tree?", type: "coding" },
    { text: "How would you implement an LRU cache?", type: "coding" },
  ],
  negotiation: [
    { text: "So, how does the offer sound to you?", type: "salary" },
    { text: "That's above our band. What makes you worth more?", type: "salary" },
    { text: "We could maybe move on the signing bonus. Would that work?", type: "salary" },
    { text: "If we meet you halfway, can you sign this week?", type: "salary" },
    { text: "Is there anything else that would make this a yes?", type: "salary" },
    { text: "What other offers are you considering?", type: "salary" },
    { text: "How flexible are you on the start date?", type: "salary" },
    { text: "Would more equity instead of base work for you?", type: "salary" },
    { text: "Can I tell the team you're on board?", type: "salary" },
  ],
};

/** A mixed round alternates the kinds. */
export function questionsFor(focus: string): { text: string; type: string }[] {
  if (focus !== "mixed" && mockQuestions[focus]) return mockQuestions[focus]!;
  const kinds = ["behavioral", "technical", "system_design", "coding"];
  return Array.from({ length: 9 }, (_, i) => mockQuestions[kinds[i % 4]!]![Math.floor(i / 4)]!);
}
