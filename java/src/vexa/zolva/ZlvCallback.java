package vexa.zolva;

/**
 * Base of every Java callback.  An object placed in a slot of
 * {@link ZolvaI} runs its {@link #main} each time the library calls the
 * callback of that slot during a solve.  While it runs, {@code _jnicb} holds
 * the address of the native record that connects it to the library call in
 * progress; it is 0 at every other time.
 */
public abstract class ZlvCallback {
    long _jnicb;

    /** The work of the callback, done on the thread of the solve. */
    protected abstract void main();

    /** Stops the optimizer once this callback returns. */
    public native void abort();
}
