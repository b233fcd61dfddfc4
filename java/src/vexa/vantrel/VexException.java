package vexa.vantrel;

/** Raised by the natives of the Zolva binding that do not return a status. */
public class VexException extends RuntimeException {
    private static final long serialVersionUID = 1L;

    public VexException(String message) {
        super(message);
    }
}
